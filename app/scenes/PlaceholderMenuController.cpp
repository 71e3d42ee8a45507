// The stand-in menu (see PlaceholderMenuController.h).
#include "app/scenes/PlaceholderMenuController.h"

#include <fmt/format.h>

#include "app/SceneLoader.h"
#include "data/DataManager.h"
#include "engine/platform/Platform.h"
#include "ui/PressBackKeyController.h"

namespace kestrune {

void PlaceholderMenuController::Start() {
    // Screens left over from the previous scene must not answer the back key here.
    if (auto* keys = PressBackKeyController::instance()) keys->ClearAllCallback();
    DataManager& data = DataManager::Instance();
    auto& audio = engine::Platform::Audio();
    audio.PlayMusicPlaylist();
    audio.SetCategoryVolume(engine::AudioManager::kMusic, data.musicOn ? 1.f : 0.f);
    audio.SetCategoryVolume(engine::AudioManager::kSfx, data.sfxOn ? 1.f : 0.f);
    // A new player never sees the menu: straight into the first tutorial map, or back into the
    // second one when it was left unfinished.
    if (!data.showedTutorial1 || !data.finishTutorialMap2) {
        data.levelPlaying = data.showedTutorial1 ? 1 : 0;
        SceneLoader::LoadLevel(SceneLoader::SceneGamePlay, true);
        return;
    }
    if (engine::Text* t = statusText.get()) t->SetText(fmt::format("Levels started: {}", data.playCount));
}

void PlaceholderMenuController::PlayOnClicked() { SceneLoader::LoadLevel(SceneLoader::SceneGamePlay, true); }

void PlaceholderMenuController::AboutOnClicked() {
    if (PopupBaseController* p = aboutPopup.get()) p->OnOpenClicked();
}

}  // namespace kestrune
