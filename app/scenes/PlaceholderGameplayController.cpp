// The stand-in play scene (see PlaceholderGameplayController.h).
#include "app/scenes/PlaceholderGameplayController.h"

#include "app/SceneLoader.h"
#include "data/DataManager.h"
#include "ui/PressBackKeyController.h"

namespace kestrune {

void PlaceholderGameplayController::Start() {
    if (auto* keys = PressBackKeyController::instance()) {
        keys->ClearAllCallback();
        // Bound to this object: once the scene is gone the back key stops opening a pause screen.
        keys->openPauseScreen = {this, &PlaceholderGameplayController::PauseOnClick};
    }
    ++DataManager::Instance().playCount;
}

void PlaceholderGameplayController::PauseOnClick() {
    PopupBaseController* pause = popupPause.get();
    if (pause && !pause->node()->activeSelf()) pause->OnOpenClicked();
}

void PlaceholderGameplayController::MenuOnClick() { SceneLoader::LoadLevel(SceneLoader::SceneMainMenu, true); }

void PlaceholderGameplayController::ReplayOnClick() { SceneLoader::LoadLevel(SceneLoader::SceneGamePlay, true); }

}  // namespace kestrune
