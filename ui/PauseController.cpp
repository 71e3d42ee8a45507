// The first pause screen (see PauseController.h).
#include "ui/PauseController.h"

#include <fmt/format.h>

#include "content/GameInformation.h"
#include "data/DataManager.h"
#include "engine/core/Engine.h"
#include "engine/platform/Platform.h"
#include "gameplay/GameController.h"

namespace kestrune {

void PauseController::Show() {
    if (GameController* game = GameController::Instance()) game->SetUIActive(false);
    const DataManager& data = DataManager::Instance();
    if (engine::Text* t = txtLevel.get())
        t->SetText(fmt::format("{} {}", engine::Platform::Localize().Translate("Level"), data.levelPlaying + 1));
    if (engine::Text* t = txtChapter.get()) {
        const GameInformation* catalogue = GameInformation::Instance();
        const bool known = catalogue && data.chapterPlaying >= 0 &&
                           data.chapterPlaying < static_cast<int>(catalogue->chapterInfos.size());
        t->SetText(known ? catalogue->chapterInfos[static_cast<size_t>(data.chapterPlaying)].chapterName() : "");
    }
    PopupBaseController::Show([] { GameController::playing = false; });
}

void PauseController::OnCloseClicked() {
    Hide([] {
        if (GameController* game = GameController::Instance()) game->SetUIActive(true);
        GameController::playing = true;
    });
}

void PauseController::ContinueOnClick() { OnCloseClicked(); }

void PauseController::ReplayOnClick() { Load("Gameplay"); }

void PauseController::MenuOnClick() { Load("Menu"); }

void PauseController::Load(const std::string& scene) {
    if (loadScene) loadScene(scene);
    else engine().LoadScene(scene);
}

}  // namespace kestrune
