// TileController: looks per state, and the tap/pick path into the game controller.
#include "gameplay/TileController.h"

#include "content/GameInformation.h"
#include "engine/platform/Platform.h"
#include "engine/tween/NodeTween.h"
#include "engine/tween/Sequence.h"
#include "gameplay/GameSprite.h"

namespace kestrune {
namespace {

// An empty handle is ignored, and SetEnabled is called only on a real change, so Refresh can run
// often without redundant switching.
void ShowImage(const engine::Handle<engine::Image>& image, bool shown) {
    if (engine::Image* i = image.get(); i && i->enabled() != shown) i->SetEnabled(shown);
}

void ShowNode(const engine::Handle<engine::Node>& node, bool shown) {
    if (engine::Node* n = node.get(); n && n->activeSelf() != shown) n->SetActive(shown);
}

void SetSprite(const engine::Handle<engine::Image>& image, const std::string& path) {
    engine::Image* i = image.get();
    if (!i) return;
    engine::Sprite s = GameSprite::Load(path);
    if (!(i->sprite == s)) i->sprite = std::move(s);
}

}  // namespace

void TileController::Awake() {
    if (engine::Button* b = button.get()) b->onClick.AddListener({this, &TileController::OnClicked});
}

void TileController::Start() { Refresh(); }

// The pictures are brought up to date before onRetyped runs, so its listener sees the finished
// tile. SetState, by contrast, does not call onRetyped.
void TileController::SetTileType(const TileTypeInfo* tileTypeInfo) {
    info = tileTypeInfo;
    Refresh();
    onRetyped(this);
}

void TileController::SetUnknown(bool isUnknown) {
    unknown = isUnknown;
    Refresh();
    onRetyped(this);
}

void TileController::SetState(TileState newState) {
    state = newState;
    Refresh();
}

// Hiding leaves state, type and question mark alone, so showing again can rebuild the pictures
// from them. Any Refresh in between, for instance through SetState, makes the tile visible again.
void TileController::SetVisible(bool visible) {
    if (visible) {
        Refresh();
        return;
    }
    ShowPictures(false, false, false, false, false);
}

void TileController::ShowPictures(bool face, bool question, bool baseRevealed, bool baseCovered, bool interactable) {
    ShowImage(imgTile, face);
    ShowImage(imgQuestion, question);
    ShowNode(imgBaseRevealed, baseRevealed);
    ShowNode(imgBaseCovered, baseCovered);
    if (engine::Button* b = button.get(); b && b->interactable != interactable) b->SetInteractable(interactable);
}

// Derives all pictures and the button from state, info and unknown, so code that changes one of
// these must call it afterwards. A tile that is Empty or has no type shows nothing.
void TileController::Refresh() {
    if (state == TileState::Empty || !info) {
        ShowPictures(false, false, false, false, false);
        return;
    }
    const bool covered = state == TileState::Covered;
    bool face = true;
    bool question = false;
    if (unknown) {
        // The face keeps whatever it showed; the question mark lies above it and hides it.
        const GameInformation* catalogue = GameInformation::Instance();
        if (catalogue) SetSprite(imgQuestion, covered ? catalogue->questionCovered : catalogue->questionReveal);
        question = true;
        // Reads the picture's present state instead of forcing it on: a tile that is marked
        // unknown before its face was ever shown keeps the face off. Clearing the flag takes the
        // other branch, which loads the sprite and shows the face.
        face = imgTile && imgTile->enabled();
    } else {
        SetSprite(imgTile, covered ? info->sprCover : info->sprReveal);
    }
    ShowPictures(face, question, state == TileState::Revealed, covered, state == TileState::Revealed);
}

void TileController::OnClicked() {
    // The play session decides whether the tap picks the tile.
    if (onTapped) onTapped(this);
}

void TileController::Nudge() {
    engine::Node* n = node();
    // From the scale it rests at, however often it is tapped: a second tap ends the first nudge
    // at its end, the rest scale.
    nudge_.Kill(true);
    const engine::Vec2 rest = n->localScale;
    nudge_ = engine::Sequence::Create(n)
                 .Append(engine::NodeTween::Scale(n, rest * kNudgeScale, kNudgeSeconds / 2))
                 .Append(engine::NodeTween::Scale(n, rest, kNudgeSeconds / 2));
}

// The state becomes Empty before onPicked runs, so the handler already finds the tile gone from
// the board, and a second tap stops at the state test in OnClicked. Callers that skip OnClicked
// must make sure themselves that the tile may be picked.
void TileController::Pick() {
    engine::Platform::Audio().Play("clickPiece");
    state = TileState::Empty;
    Refresh();
    onPicked(this);
}

}  // namespace kestrune
