// The first lose screen (see LoseScreenController.h).
#include "ui/LoseScreenController.h"

#include <fmt/format.h>

#include "content/GameInformation.h"
#include "data/DataManager.h"
#include "engine/core/Engine.h"
#include "engine/platform/Platform.h"
#include "gameplay/GameController.h"

namespace kestrune {

void LoseScreenController::Show() {
    if (GameController* game = GameController::Instance()) game->SetUIActive(false);
    const DataManager& data = DataManager::Instance();
    // The position inside the chapter, not the chapter-wide number the play screen shows.
    if (engine::Text* t = txtLevel.get())
        t->SetText(fmt::format("{} {}", engine::Platform::Localize().Translate("Level"), data.levelPlaying + 1));
    PopupBaseController::Show();
}

void LoseScreenController::OnCloseClicked() {
    Hide([] {
        if (GameController* game = GameController::Instance()) game->SetUIActive(true);
        GameController::playing = true;
    });
}

void LoseScreenController::ReplayOnClick() { Load("Gameplay"); }

void LoseScreenController::MenuOnClick() { Load("Menu"); }

void LoseScreenController::Load(const std::string& scene) {
    if (loadScene) loadScene(scene);
    else engine().LoadScene(scene);
}

}  // namespace kestrune
