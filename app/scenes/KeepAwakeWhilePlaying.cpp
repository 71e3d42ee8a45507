/*
 * Works out afresh on every update, and at once on a pause change, whether a level is being
 * played, and passes the answer to the screensaver service; disabling withdraws the hold.
 */
#include "app/scenes/KeepAwakeWhilePlaying.h"

#include "engine/core/Engine.h"
#include "engine/platform/ScreenSaver.h"
#include "gameplay/GameController.h"
#include "services/ZefMobileAdsManager.h"
#include "ui/PressBackKeyController.h"

namespace kestrune {

bool KeepAwakeWhilePlaying::LevelBeingPlayed() const {
    // The service is looked up only when the handle is unset; with no controller from either, the
    // answer is false.
    const GameController* game = gameController.IsSet() ? gameController.get() : engine().GetService<GameController>();
    if (!game || !game->levelStarted() || !game->playing() || game->hasWon() || game->hasLost()) return false;
    if (applicationPaused_ || ZefMobileAdsManager::isShowingFullScreenAds) return false;
    const PressBackKeyController* keys = PressBackKeyController::instance();
    // A missing back-key controller does not block play, but a single live callback does.
    return !keys || keys->onKeyBackClicked().liveCount() == 0;
}

void KeepAwakeWhilePlaying::Update() { Tell(LevelBeingPlayed()); }

void KeepAwakeWhilePlaying::OnApplicationPause(bool paused) {
    applicationPaused_ = paused;
    Tell(LevelBeingPlayed());
}

// Passes false whatever the level's state, since the last answer may have been true.
void KeepAwakeWhilePlaying::OnDisable() { Tell(false); }

// Repeats unchanged answers too, and does nothing where no ScreenSaver service is installed.
void KeepAwakeWhilePlaying::Tell(bool heldOff) {
    if (auto* saver = engine().GetService<engine::ScreenSaver>()) saver->HoldOff(heldOff);
}

KeepAwakeWhilePlaying* KeepAwakeWhilePlaying::AddToPlayScene(engine::Node* root, GameController* game) {
    auto* keep = root->AddChild("KeepAwakeWhilePlaying")->AddComponent<KeepAwakeWhilePlaying>();
    keep->gameController = game;
    return keep;
}

}  // namespace kestrune
