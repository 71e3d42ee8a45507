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

// Turns the rules model's events into nodes and tweens, with one place and one picture for each
// entry it could build. A pick builds both and starts the flight, a landing lets the picture
// follow its place, a cleared triple pops its pictures and later loses its places, and an undo
// flies the picture back before both are destroyed. The entry id indexes a shared list of handles,
// so later calls find what the pick made and skip ids with nothing behind them. Player requests go
// to the game controller and return as these show calls.
void Fade(engine::Graphic* graphic, float to) {
    if (!graphic) return;
    engine::Tween::To(
        graphic, [graphic] { return graphic->alpha(); }, [graphic](float a) { graphic->SetAlpha(a); }, to,
        CatSlotController::kPromptFadeSeconds);
}

}  // namespace

void CatSlotController::Start() {
    const GameInformation* catalogue = GameInformation::Instance();
    const DataManager& data = DataManager::Instance();
    if (catalogue && data.chapterPlaying >= 0 &&
        data.chapterPlaying < static_cast<int>(catalogue->chapterInfos.size())) {
        const ChapterInfo& chapter = catalogue->chapterInfos[static_cast<size_t>(data.chapterPlaying)];
        if (engine::Image* i = imgCatSlotIdle.get()) i->sprite = GameSprite::Load(chapter.sprCatSlotIdle);
        if (engine::Image* i = imgCatSlotPicked.get()) i->sprite = GameSprite::Load(chapter.sprCatSlotPickedTile);
    }
    // The prompt's allowance is per day: the first start on a new day sets the count back to 0,
    // and ShowLanding spends it.
    DataManager& record = DataManager::Instance();
    if (!record.lastDayShowAddTilePrompt.IsToday()) {
        record.lastDayShowAddTilePrompt = DateTime::Today();
        record.showAddTilePromptCount = 0;
    }
}

// Null without a controller or while that has no rules yet, so each caller needs its own fallback;
// the const pointer keeps the bar from changing the model.
const RulesModel* CatSlotController::Rules() const {
    const GameController* game = gameController.get();
    return game ? game->rules() : nullptr;
}

bool CatSlotController::CanUndo() const {
    const RulesModel* rules = Rules();
    return rules && rules->canUndo();
}

bool CatSlotController::FullPickedTile() const {
    const RulesModel* rules = Rules();
    return rules && rules->full();
}

std::int32_t CatSlotController::maxTile() const {
    const RulesModel* rules = Rules();
    return rules ? rules->maxTile() : kDefaultMaxTile;
}

int CatSlotController::CountOfType(std::int32_t typeId) const {
    const RulesModel* rules = Rules();
    return rules ? rules->CountOfType(typeId) : 0;
}

// Ids whose place is missing are left out, so the result can be shorter than `ids` and its indexes
// need not match the model's bar.
std::vector<engine::Handle<PickedTileController>> CatSlotController::Places(const std::vector<int>& ids) const {
    std::vector<engine::Handle<PickedTileController>> out;
    out.reserve(ids.size());
    for (int id : ids)
        if (engine::Handle<PickedTileController> place = Entry(id)) out.push_back(place);
    return out;
}

std::vector<engine::Handle<PickedTileController>> CatSlotController::pickedTiles() const {
    const RulesModel* rules = Rules();
    return rules ? Places(rules->bar()) : std::vector<engine::Handle<PickedTileController>>{};
}

std::vector<engine::Handle<PickedTileController>> CatSlotController::animatingTiles() const {
    const RulesModel* rules = Rules();
    return rules ? Places(rules->animating()) : std::vector<engine::Handle<PickedTileController>>{};
}

bool CatSlotController::AnyTileMoving() const {
    const RulesModel* rules = Rules();
    if (!rules) return false;
    for (int id : rules->bar())
        if (const PickedTileController* p = Entry(id).get())
            if (const AnimatedPickedTileController* a = p->animatedTile.get();
                a && a->state == AnimatedTileState::Moving)
                return true;
    return false;
}

engine::Handle<PickedTileController> CatSlotController::Entry(int id) const {
    if (id < 0 || id >= static_cast<int>(entries_.size())) return {};
    return entries_[static_cast<size_t>(id)];
}

// Grows entries_ until the id is its own index; ids passed over stay empty. The handle is filled
// in only once both nodes prove to have their components, so a faulty template leaves the entry
// blank and later calls skip it.
void CatSlotController::NewPickedTile(int id, TileController* tile) {
    if (id < 0) return;
    if (static_cast<size_t>(id) >= entries_.size()) entries_.resize(static_cast<size_t>(id) + 1);
    engine::Handle<PickedTileController>& made = entries_[static_cast<size_t>(id)];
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
    // Place and picture refer to each other: the picture follows the place, while landing, clear
    // and undo reach the picture through the place, and undo finds the board tile there too.
    picture->pickedTile = place;
    picture->SetData(tile->info, false, tile->unknown);
    place->tile = tile;
    place->animatedTile = picture;
    // Must be set before the row is laid out: UpdatePickedTilesLocation finds places through Entry
    // and would skip this one, and MoveTo would then aim at a spot that is not its own.
    made = engine::Handle<PickedTileController>(place);
    // The place stands where the model put the entry (next to its kind, else at the end).
    UpdatePickedTilesLocation();
    // The landing is the rules' to tell (ShowLanding); the flight is only shown.
    picture->MoveTo(placeNode->position(), {}, true);
}

void CatSlotController::UpdatePickedTilesLocation() {
    // The places of the model's bar lead the row, in its order; the clearing ones stay behind.
    int i = 0;
    if (const RulesModel* rules = Rules())
        for (int id : rules->bar())
            if (PickedTileController* p = Entry(id).get()) {
                // With children for entries 4, 5, 9 and the model's order 4, 9, 5, entry 4 stays
                // at 0 and 9 moves from 2 to 1, which pushes 5 to 2. Ids without a place do not
                // advance i, so they leave no gap.
                if (p->node()->GetSiblingIndex() != i) p->node()->SetSiblingIndex(i);
                ++i;
            }
    // Laid out at once, because NewPickedTile reads the new place's position right after this
    // call.
    if (engine::HorizontalLayoutGroup* layout = containerLayoutGroup.get()) layout->RebuildNow();
}

void CatSlotController::ShowLanding(int id, bool completedTriple, int barSize) {
    if (PickedTileController* place = Entry(id).get())
        if (AnimatedPickedTileController* picture = place->animatedTile.get())
            picture->state = AnimatedTileState::Following;
    // A new layout now would shift the row while the finished triple still stands in it.
    if (!completedTriple) UpdatePickedTilesLocation();
    // The prompt belongs to the seven-slot bar: 6 entries leave one slot free, so it may fade in,
    // and other sizes fade it out. If the sixth entry completes a triple, barSize is 3 and the
    // prompt goes.
    if (maxTile() == kDefaultMaxTile && addTilePrompt) {
        DataManager& data = DataManager::Instance();
        if (barSize == kDefaultMaxTile - 1) {
            // Counts 0 and 1 pass, so landings show the prompt at most twice a day; ShowUndo
            // neither checks nor raises the count.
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

void CatSlotController::ShowTripleFound(const int (&)[3]) {
    // The three have left the model's bar; their places keep their spots in the row until their
    // clear ends (the next move of the row puts them behind the bar's).
}

void CatSlotController::ShowTripleCleared(const int (&ids)[3]) {
    engine::Platform::Audio().Play("match3");
    for (int id : ids) {
        const engine::Handle<PickedTileController> e = Entry(id);
        if (PickedTileController* p = e.get())
            if (AnimatedPickedTileController* picture = p->animatedTile.get()) picture->PlayMatchAnimation();
    }
    onMatch3Done();
}

void CatSlotController::ShowClearFinished(const int (&ids)[3]) {
    for (int id : ids) {
        // Destroys the place alone; the picture removes itself at the end of PlayMatchAnimation.
        if (PickedTileController* p = Entry(id).get()) engine().Destroy(p->node());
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
    // With seven slots, 6 entries in the bar give 6 + 1 = 7 and the prompt fades in; 5 entries
    // give 6 and it fades out.
    if (const RulesModel* rules = Rules(); rules && addTilePrompt)
        FadePrompt(static_cast<std::int32_t>(rules->bar().size()) + 1 == rules->maxTile());
}

void CatSlotController::ShowReturn(int id) {
    if (PickedTileController* entry = Entry(id).get()) {
        // The picture hangs under a different parent than the place, so destroying the place would
        // not take it along.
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
    // With rules present the model adds the cell, and its CellAdded event leads to ShowCellAdded;
    // without them only the display changes.
    if (game && game->rules()) {
        game->AddCellToRules();
        return;
    }
    ShowCellAdded();
}

void CatSlotController::ShowCellAdded() {
    // A repeat would start new tweens on a button that is about to be destroyed.
    if (cellShown_) return;
    cellShown_ = true;
    if (engine::Node* button = btnAddCell.get()) {
        if (auto* image = button->GetComponent<engine::Image>())
            engine::Tween::To(
                image, [image] { return image->alpha(); }, [image](float a) { image->SetAlpha(a); }, 0.f, 1.f);
        // Growth and fade both last 1 s, so the button has faded out by the time it is destroyed.
        engine::NodeTween::Scale(button, button->localScale.x * 1.5f, 1.f).OnComplete([button] {
            engine::Engine::Current().Destroy(button);
        });
    }
    // Once the prompt is gone, ShowLanding and ShowUndo skip their prompt steps.
    if (engine::Image* prompt = addTilePrompt.get()) engine().Destroy(prompt->node());
}

}  // namespace kestrune
