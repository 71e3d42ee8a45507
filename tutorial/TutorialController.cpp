// The tutorial (see TutorialController.h).
#include "tutorial/TutorialController.h"

#include <vector>

#include "data/DataManager.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "gameplay/ComfortSettings.h"
#include "gameplay/GameController.h"
#include "gameplay/TileController.h"
#include "tutorial/ForceClickController.h"
#include "ui/LocalizedText.h"
#include "ui/WinScreenController.h"

namespace kestrune {

// ShowRoutine switches this node off when it ends, so it is switched on again before the routine
// starts.
void TutorialController::Show() {
    node()->SetActive(true);
    StartRoutine(ShowRoutine());
}

void TutorialController::OnDisable() {
    // The scene is going (or the tutorial object is put away): nothing runs its steps any more.
    running_ = false;
}

void TutorialController::OnDestroy() { running_ = false; }

// Null when the game controller is gone, or when its win screen is unset or of another type.
// Callers look it up afresh after each wait instead of keeping the pointer.
WinScreenController* TutorialController::Win() const {
    const GameController* game = gameController.get();
    return game ? dynamic_cast<WinScreenController*>(game->winScreen.get()) : nullptr;
}

// A text with a LocalizedText gets the term itself and leaves the wording to that label; a text
// without one gets the translated string directly.
void TutorialController::Say(const char* term) {
    if (engine::Text* t = tutorialText.get()) {
        if (auto* label = t->GetComponent<LocalizedText>()) label->SetTerm(term);
        else t->SetText(Translate(term));
    }
}

void TutorialController::Confetti() {
    // Decoration only: with no template set, or with reduced motion on, the steps go on without
    // it.
    if (confettiEffect.empty() || ComfortSettings::ReducedMotion()) return;
    if (engine::Node* n = engine().Instantiate(confettiEffect, confettiParent ? confettiParent.get() : node()))
        n->SetPosition({0, 0});
}

engine::Routine TutorialController::ShowRoutine() {
    co_await engine::WaitSeconds(0.5);
    running_ = true;
    if (engine::Node* mask = blockInteractionMask.get()) mask->SetActive(true);
    co_await engine::NextFrame();
    co_await engine::WaitSeconds(0.2);

    const DataManager& data = DataManager::Instance();
    // Map 2's steps are chosen by finishTutorialMap2, not by the showedTutorial2 flag they set at
    // their end, so they run again until the former is set. With both flags set there are no
    // steps, but the wait for the win still follows.
    if (!data.showedTutorial1) co_await Map1Steps();
    else if (!data.finishTutorialMap2) co_await Map2Steps();
    else co_await engine::NextFrame();

    // The mask must come down before the wait for the win below, since the player needs the board
    // to get there.
    running_ = false;
    if (engine::Node* mask = blockInteractionMask.get()) mask->SetActive(false);
    if (engine::Text* t = tutorialText.get()) {
        // The label is disabled before the text is cleared, so it no longer manages a text meant
        // to stay empty.
        if (auto* label = t->GetComponent<LocalizedText>()) label->SetEnabled(false);
        t->SetText("");
    }
    if (engine::Node* panel = tutorialTextPanel.get()) panel->SetActive(false);

    // The player plays the map out; once it is won, Next is the only way on.
    co_await engine::WaitUntil([this] {
        const WinScreenController* win = Win();
        return win && win->IsOpen() && !win->isAnimating();
    });
    WinScreenController* win = Win();
    ForceClickController* overlay = forcedClickController.get();
    if (win && overlay && win->nextButton)
        co_await overlay->ShowFocusOnRectTransform(win->nextButton->node(), false, true, false);
    // Looked up again because the win screen may have gone during the wait. Next also runs when
    // there was no overlay or button to highlight.
    if (WinScreenController* w = Win()) w->NextOnClick();
    node()->SetActive(false);
}

engine::Routine TutorialController::ForcePick(TileController* tile) {
    ForceClickController* overlay = forcedClickController.get();
    if (!tile || !overlay) co_return;
    // The tile may be destroyed while the overlay waits for the tap, so only the handle is used
    // afterwards. A null tile or a missing overlay ends the routine above at once, without a pick.
    engine::Handle<TileController> keep(tile);
    co_await overlay->ShowFocusOnTransform(tile->node(), false, true);
    if (TileController* t = keep.get()) t->Pick();
}

// Only waits for the tap; the caller runs the button's action afterwards, even when a missing
// button or overlay made this return at once.
engine::Routine TutorialController::ForceButton(engine::Button* button) {
    ForceClickController* overlay = forcedClickController.get();
    if (!button || !overlay) co_return;
    co_await overlay->ShowFocusOnRectTransform(button->node(), false, true, false);
}

engine::Routine TutorialController::Map1Steps() {
    GameController* game = gameController.get();
    // With no tiles the steps end before showedTutorial1 is set, so map 1 still counts as not
    // done.
    if (!game || game->unpickedTiles.empty()) co_return;
    step_ = 1;
    Say("tutorial1_1");
    // A type drawn from a tile taken at random; all its tiles, in board order, taken once.
    auto tilesOfType = [game](std::int32_t type) {
        // A separate list of handles, so the loops below can wait between picks without iterating
        // over unpickedTiles, which may change meanwhile.
        std::vector<engine::Handle<TileController>> out;
        for (const auto& t : game->unpickedTiles)
            if (t && t->typeId() == type) out.push_back(t);
        return out;
    };
    const auto& first = game->unpickedTiles[static_cast<size_t>(
        engine::Random::Range(0, static_cast<int>(game->unpickedTiles.size())))];
    // The type is read once, before the first pick, so `first` is not used after the list may have
    // changed. Every tile of the type is forced in turn: six tiles of one type mean six taps.
    for (const auto& t : tilesOfType(first->typeId())) {
        co_await ForcePick(t.get());
        co_await engine::WaitSeconds(0.2);
    }
    co_await engine::WaitSeconds(0.2);
    Confetti();
    step_ = 2;
    Say("tutorial1_2");
    // The first type may have been the whole board, and front() needs a tile.
    if (!game->unpickedTiles.empty()) {
        for (const auto& t : tilesOfType(game->unpickedTiles.front()->typeId())) {
            co_await ForcePick(t.get());
            co_await engine::WaitSeconds(0.2);
        }
    }
    co_await engine::WaitSeconds(0.2);
    Confetti();
    DataManager::Instance().showedTutorial1 = true;
    DataManager::MarkDirty();
    co_await engine::NextFrame();
}

engine::Routine TutorialController::Map2Steps() {
    GameController* game = gameController.get();
    if (!game) co_return;
    std::vector<engine::Handle<TileController>> top;
    for (const auto& t : game->unpickedTiles)
        if (t && t->layer == kTopLayer) top.push_back(t);
    step_ = 1;
    // With fewer than two top tiles the forced pick is skipped and the steps go on to the hint.
    if (top.size() >= 2) {
        // A tile's depth is its layer's: the two top tiles lie equally deep, so the second
        // is the one the hint takes later and the player taps the first.
        const int picked = AutoPickedIndex(static_cast<float>(top[0]->layer), static_cast<float>(top[1]->layer));
        Say("tutorial2_1");
        // Both tiles lie on layer 2, so AutoPickedIndex(2, 2) gives 1 and the player is shown
        // top[1 - 1], the first.
        co_await ForcePick(top[static_cast<size_t>(1 - picked)].get());
        co_await engine::WaitSeconds(0.4);
    }
    Confetti();
    step_ = 2;
    Say("tutorial2_2");
    co_await ForceButton(hintButton.get());
    game->HintOnClick();
    co_await engine::WaitSeconds(0.4);

    Confetti();
    step_ = 3;
    Say("tutorial2_3");
    co_await ForceButton(shuffleButton.get());
    game->ShuffleOnClick();

    Confetti();
    step_ = 4;
    Say("tutorial2_4");
    // Searched only now, after the hint and the shuffle have run, so the states are current. The
    // first revealed tile in list order is taken; with none, `revealed` stays null, ForcePick
    // returns at once and the undo step follows.
    TileController* revealed = nullptr;
    for (const auto& t : game->unpickedTiles)
        if (t && t->state == TileState::Revealed) {
            revealed = t.get();
            break;
        }
    co_await ForcePick(revealed);
    co_await engine::WaitSeconds(0.2);

    step_ = 5;
    Say("tutorial2_5");
    co_await ForceButton(undoButton.get());
    game->UndoOnClick();
    co_await engine::WaitSeconds(0.4);

    Confetti();
    step_ = 6;
    Say("tutorial2_6");
    // This last instruction has no target to tap, so a fixed time keeps it on screen before
    // ShowRoutine clears it.
    co_await engine::WaitSeconds(2.0);
    DataManager::Instance().showedTutorial2 = true;
    DataManager::MarkDirty();
    co_await engine::NextFrame();
}

}  // namespace kestrune
