// The stand-in menu (see PlaceholderMenuController.h).
#include "app/scenes/PlaceholderMenuController.h"

#include <fmt/format.h>

#include "app/SceneLoader.h"
#include "data/DataManager.h"
#include "ui/PressBackKeyController.h"

namespace kestrune {

void PlaceholderMenuController::Start() {
    // Screens left over from the previous scene must not answer the back key here.
    if (auto* keys = PressBackKeyController::instance()) keys->ClearAllCallback();
    if (engine::Text* t = statusText.get())
        t->SetText(fmt::format("Levels started: {}", DataManager::Instance().playCount));
}

void PlaceholderMenuController::PlayOnClicked() { SceneLoader::LoadLevel(SceneLoader::SceneGamePlay, true); }

void PlaceholderMenuController::AboutOnClicked() {
    if (PopupBaseController* p = aboutPopup.get()) p->OnOpenClicked();
}

}  // namespace kestrune
