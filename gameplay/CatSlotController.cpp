// CatSlotController: insertion next to equals, arrival (loss test, triple, prompt), the clear
// animation, undo and the extra cell.
#include "gameplay/CatSlotController.h"

#include <algorithm>

#include "content/GameInformation.h"
#include "data/DataManager.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/Platform.h"
#include "engine/tween/NodeTween.h"
#include "engine/tween/Sequence.h"
#include "gameplay/AnimatedPickedTileController.h"
#include "gameplay/ComfortSettings.h"
#include "gameplay/GameController.h"
#include "gameplay/GameSprite.h"
#include "gameplay/PickedTileController.h"
#include "gameplay/TileController.h"

namespace kestrune {
namespace {

std::int32_t TypeOf(const engine::Handle<PickedTileController>& entry) {
    const PickedTileController* p = entry.get();
    const TileController* t = p ? p->tile.get() : nullptr;
    return t ? t->typeId() : -1;
}

void Fade(engine::Graphic* graphic, float to) {
    if (!graphic) return;
    engine::Tween::To(
        graphic, [graphic] { return graphic->alpha(); }, [graphic](float a) { graphic->SetAlpha(a); }, to,
        CatSlotController::kPromptFadeSeconds);
}

}  // namespace

void CatSlotController::Start() {
    pickedTiles.clear();
    pickedTilesHistory.clear();
    const GameInformation* catalogue = GameInformation::Instance();
    const DataManager& data = DataManager::Instance();
    if (catalogue && data.chapterPlaying >= 0 &&
        data.chapterPlaying < static_cast<int>(catalogue->chapterInfos.size())) {
        const ChapterInfo& chapter = catalogue->chapterInfos[static_cast<size_t>(data.chapterPlaying)];
        if (engine::Image* i = imgCatSlotIdle.get()) i->sprite = GameSprite::Load(chapter.sprCatSlotIdle);
        if (engine::Image* i = imgCatSlotPicked.get()) i->sprite = GameSprite::Load(chapter.sprCatSlotPickedTile);
    }
    DataManager& record = DataManager::Instance();
    if (!record.lastDayShowAddTilePrompt.IsToday()) {
        record.lastDayShowAddTilePrompt = DateTime::Today();
        record.showAddTilePromptCount = 0;
    }
}

int CatSlotController::CountOfType(std::int32_t typeId) const {
    return static_cast<int>(
        std::count_if(pickedTiles.begin(), pickedTiles.end(), [&](const auto& e) { return TypeOf(e) == typeId; }));
}

bool CatSlotController::AnyTileMoving() const {
    for (const auto& e : pickedTiles)
        if (const PickedTileController* p = e.get())
            if (const AnimatedPickedTileController* a = p->animatedTile.get();
                a && a->state == AnimatedTileState::Moving)
                return true;
    return false;
}

engine::Handle<PickedTileController> CatSlotController::Entry(int id) const {
    if (id < 0 || id >= static_cast<int>(entries_.size())) return {};
    return entries_[static_cast<size_t>(id)];
}

void CatSlotController::NewPickedTile(TileController* tile) {
    // One entry per pick, even when it cannot be shown, so the ids stay the model's.
    engine::Handle<PickedTileController>& made = entries_.emplace_back();
    if (!tile || !container) return;
    engine::Engine& eng = engine();
    engine::Node* placeNode = eng.Instantiate(pickedTileTemplate, container.get());
    auto* place = placeNode->GetComponent<PickedTileController>();
    engine::Node* picNode =
        eng.Instantiate(animatedTileTemplate, animatedTileContainer ? animatedTileContainer.get() : node());
    auto* picture = picNode->GetComponent<AnimatedPickedTileController>();
    if (!place || !picture) {
        engine::Log::Error("CatSlotController: the bar's templates lack their components");
        return;
    }
    picNode->SetPosition(tile->node()->position());
    // The pictures live outside the scaled play area; they take its scale to fit the bar's places.
    if (const GameController* game = gameController.get()) picNode->localScale = engine::Vec2{1, 1} * game->playScale();
    // The board is scaled to fit its area, the bar is not: the picture grows or shrinks to the
    // bar's places on its way there (under reduced motion it takes the bar's size at once).
    if (picNode->localScale.x != node()->lossyScale().x) {
        if (ComfortSettings::ReducedMotion()) picNode->localScale = engine::Vec2{1, 1} * node()->lossyScale().x;
        else engine::NodeTween::Scale(picNode, node()->lossyScale().x, AnimatedPickedTileController::MoveSeconds());
    }
    picture->pickedTile = place;
    picture->SetData(tile->info, false, tile->unknown);

    // Next to the last entry of the same type, else at the end of the bar.
    size_t insertAt = pickedTiles.size();
    for (size_t i = pickedTiles.size(); i-- > 0;)
        if (TypeOf(pickedTiles[i]) == tile->typeId()) {
            insertAt = i + 1;
            break;
        }
    place->tile = tile;
    place->animatedTile = picture;
    engine::Handle<PickedTileController> entry(place);
    made = entry;
    pickedTilesHistory.push_back(entry);
    pickedTiles.insert(pickedTiles.begin() + static_cast<std::ptrdiff_t>(insertAt), entry);
    UpdatePickedTilesLocation();
    // The landing is the rules' to tell (ShowLanding); the flight is only shown.
    picture->MoveTo(placeNode->position(), {}, true);
}

void CatSlotController::UpdatePickedTilesLocation() {
    for (size_t i = 0; i < pickedTiles.size(); ++i)
        if (PickedTileController* p = pickedTiles[i].get(); p && p->node()->GetSiblingIndex() != static_cast<int>(i))
            p->node()->SetSiblingIndex(static_cast<int>(i));
    if (engine::HorizontalLayoutGroup* layout = containerLayoutGroup.get()) layout->RebuildNow();
}

void CatSlotController::ShowLanding(int id, bool completedTriple) {
    if (PickedTileController* place = Entry(id).get())
        if (AnimatedPickedTileController* picture = place->animatedTile.get())
            picture->state = AnimatedTileState::Following;
    if (!completedTriple) UpdatePickedTilesLocation();
    if (maxTile == kDefaultMaxTile && addTilePrompt) {
        DataManager& data = DataManager::Instance();
        if (pickedTiles.size() == 6) {
            if (data.showAddTilePromptCount <= 1) {
                FadePrompt(true);
                ++data.showAddTilePromptCount;
            }
        } else {
            FadePrompt(false);
        }
    }
    if (engine::Animator* animator = imgCatSlotAnimator.get()) animator->SetTrigger("PickedTile");
}

void CatSlotController::ShowTripleFound(const int (&ids)[3]) {
    for (int id : ids) {
        const engine::Handle<PickedTileController> e = Entry(id);
        std::erase(pickedTilesHistory, e);
        std::erase(pickedTiles, e);
    }
}

void CatSlotController::ShowTripleCleared(const int (&ids)[3]) {
    engine::Platform::Audio().Play("match3");
    for (int id : ids) {
        const engine::Handle<PickedTileController> e = Entry(id);
        if (PickedTileController* p = e.get())
            if (AnimatedPickedTileController* picture = p->animatedTile.get()) picture->PlayMatchAnimation();
        animatingTiles.push_back(e);
    }
    onMatch3Done();
}

void CatSlotController::ShowClearFinished(const int (&ids)[3]) {
    for (int id : ids) {
        const engine::Handle<PickedTileController> e = Entry(id);
        std::erase(animatingTiles, e);
        if (PickedTileController* p = e.get()) engine().Destroy(p->node());
    }
    UpdatePickedTilesLocation();
}

void CatSlotController::FadePrompt(bool visible) {
    const float to = visible ? 1.f : 0.f;
    Fade(addTilePrompt.get(), to);
    Fade(addTilePromptText.get(), to);
}

void CatSlotController::Undo() {
    if (GameController* game = gameController.get()) game->UndoOnClick();
}

void CatSlotController::ShowUndo(int id) {
    const engine::Handle<PickedTileController> entry = Entry(id);
    std::erase(pickedTilesHistory, entry);
    std::erase(pickedTiles, entry);
    UpdatePickedTilesLocation();
    PickedTileController* place = entry.get();
    TileController* tile = place ? place->tile.get() : nullptr;
    AnimatedPickedTileController* picture = place ? place->animatedTile.get() : nullptr;
    if (picture && tile) {
        engine::Node* picNode = picture->node();
        picNode->SetSize(tile->node()->RectSize());
        const GameController* game = gameController.get();
        engine::NodeTween::Scale(picNode, game ? game->playScale() : 1.f, 0.3f);
        // Its return is the rules' to tell (ShowReturn).
        picture->MoveTo(tile->node()->position(), {}, false);
    }
    if (addTilePrompt) FadePrompt(static_cast<std::int32_t>(pickedTiles.size()) + 1 == maxTile);
}

void CatSlotController::ShowReturn(int id) {
    if (PickedTileController* entry = Entry(id).get()) {
        if (AnimatedPickedTileController* picture = entry->animatedTile.get()) engine().Destroy(picture->node());
        engine().Destroy(entry->node());
    }
}

void CatSlotController::AddCellButtonOnClick() {
    AddCellScreen* screen = addCellScreen.get();
    if (!screen) {
        engine::Log::Info("The extra cell comes with its popup; no popup in this scene");
        return;
    }
    screen->onDoneAd = {this, &CatSlotController::AddCell};
    screen->Show();
}

void CatSlotController::AddCell() {
    GameController* game = gameController.get();
    if (game && game->rules()) {
        game->AddCellToRules();
        return;
    }
    ShowCellAdded();
}

void CatSlotController::ShowCellAdded() {
    if (maxTile > kDefaultMaxTile) return;
    if (engine::Node* button = btnAddCell.get()) {
        if (auto* image = button->GetComponent<engine::Image>())
            engine::Tween::To(
                image, [image] { return image->alpha(); }, [image](float a) { image->SetAlpha(a); }, 0.f, 1.f);
        engine::NodeTween::Scale(button, button->localScale.x * 1.5f, 1.f).OnComplete([button] {
            engine::Engine::Current().Destroy(button);
        });
    }
    ++maxTile;
    if (engine::Image* prompt = addTilePrompt.get()) engine().Destroy(prompt->node());
}

}  // namespace kestrune
