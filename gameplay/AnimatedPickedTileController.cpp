// AnimatedPickedTileController: flights, following and the clear pop.
#include "gameplay/AnimatedPickedTileController.h"

#include <algorithm>

#include "content/GameInformation.h"
#include "engine/core/Engine.h"
#include "engine/tween/NodeTween.h"
#include "engine/tween/Sequence.h"
#include "gameplay/ComfortSettings.h"
#include "gameplay/GameSprite.h"
#include "gameplay/PickedTileController.h"

namespace kestrune {
namespace {

void SetSprite(const engine::Handle<engine::Image>& image, const std::string& path) {
    if (engine::Image* i = image.get()) i->sprite = GameSprite::Load(path);
}

}  // namespace

// With null info the previous sprites stay, but the covered or revealed side and the question mark
// are still updated.
void AnimatedPickedTileController::SetData(const TileTypeInfo* info, bool isCovered, bool isUnknown) {
    unknown = isUnknown;
    shown = info;
    if (info) {
        SetSprite(revealImg, info->sprReveal);
        SetSprite(coverImg, info->sprCover);
    }
    if (engine::Node* n = revealBase.get()) n->SetActive(!isCovered);
    if (engine::Node* n = coverBase.get()) n->SetActive(isCovered);
    if (engine::Image* q = imgQuestion.get()) {
        q->SetEnabled(unknown);
        // FinishMove may have faded the mark to 0, so a tile given new data starts opaque again.
        q->SetAlpha(1);
        if (unknown)
            if (const GameInformation* catalogue = GameInformation::Instance())
                q->sprite = GameSprite::Load(isCovered ? catalogue->questionCovered : catalogue->questionReveal);
    }
}

float AnimatedPickedTileController::MoveSeconds() { return ComfortSettings::MotionSeconds(kMoveSeconds); }

// The callback and the slot flag live in members for FinishMove to read, so a new move overwrites
// those of the one before. Landing does not change the state: it stays Moving until something else
// sets it, and Update follows only in Following.
engine::Tween AnimatedPickedTileController::MoveTo(engine::Vec2 pos, engine::Action onComplete, bool isMoveToCatSlot) {
    state = AnimatedTileState::Moving;
    move_.Kill();
    move_ = engine::NodeTween::Move(node(), pos, MoveSeconds());
    moveDone_ = std::move(onComplete);
    moveToSlot_ = isMoveToCatSlot;
    move_.OnComplete([this] { FinishMove(); });
    return move_;
}

void AnimatedPickedTileController::FinishMove() {
    // Taken out of the member before it is called, because the callback may start another MoveTo,
    // which stores its own. The call comes last, so no member is touched after it.
    const engine::Action done = std::move(moveDone_);
    moveDone_ = {};
    // An unknown tile loses its question mark on reaching the slot; the fade only starts here, and
    // the callback below does not wait for it.
    if (moveToSlot_ && unknown)
        if (engine::Image* q = imgQuestion.get()) {
            engine::Tween::To(
                q, [q] { return q->alpha(); }, [q](float a) { q->SetAlpha(a); }, 0.f, MoveSeconds())
                .OnComplete([q] { q->SetEnabled(false); });
        }
    if (done) done();
}

void AnimatedPickedTileController::PlayMatchAnimation() {
    state = AnimatedTileState::Match;
    move_.Kill();
    engine::Node* self = node();
    engine::Sequence::Create(self)
        .Append(engine::NodeTween::Scale(self, 1.3f, 0.2f))
        .Append(engine::NodeTween::Scale(self, 0.2f, 0.2f))
        .AppendCallback([self] { engine::Engine::Current().Destroy(self); });
}

void AnimatedPickedTileController::Update() {
    if (state != AnimatedTileState::Following) return;
    PickedTileController* place = pickedTile.get();
    if (!place) return;
    engine::Node* self = node();
    // Matching the place's sibling index keeps the tiles overlapping in the same order as their
    // places.
    const int sibling = place->node()->GetSiblingIndex();
    if (self->GetSiblingIndex() != sibling) self->SetSiblingIndex(sibling);
    const engine::Vec2 current = self->position();
    const engine::Vec2 target = place->node()->position();
    // The cap prevents overshoot on a long frame: with a followLerp of 10, a 0.02 s frame covers a
    // fifth of the gap, while a 0.5 s frame would give 5 and is held to 1, landing on the target.
    const float t = std::min(1.f, followLerp * engine::Engine::Current().time().deltaTime);
    self->SetPosition(current + (target - current) * t);
}

}  // namespace kestrune
