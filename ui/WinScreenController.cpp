// The first win screen (see WinScreenController.h).
#include "ui/WinScreenController.h"

#include <fmt/format.h>

#include "content/GameInformation.h"
#include "data/DataManager.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/Platform.h"
#include "gameplay/GameController.h"

namespace kestrune {

namespace {

void SetLabel(const engine::Handle<engine::Text>& label, const std::string& text) {
    if (engine::Text* t = label.get()) t->SetText(text);
}

void ShowNode(const engine::Handle<engine::Button>& button, bool shown) {
    if (engine::Button* b = button.get()) b->node()->SetActive(shown);
}

}  // namespace

bool WinScreenController::IsOpen() const { return node()->activeSelf() && !isHiding(); }

void WinScreenController::Show(bool isWinNewLevel) {
    (void)isWinNewLevel;  // the reward bar's concern
    GameController* game = GameController::Instance();
    if (game) game->SetUIActive(false);
    const DataManager& data = DataManager::Instance();
    const engine::Localization& words = engine::Platform::Localize();
    if (!data.finishTutorialMap2) {
        SetLabel(winText, words.Translate("goodJob"));
        ShowNode(menuButton, false);
        SetLabel(txtLevel, data.showedTutorial2 ? "Tutorial 2" : "Tutorial 1");
        SetLabel(txtChapter, "Tutorial");
    } else {
        const GameInformation* catalogue = GameInformation::Instance();
        const ChapterInfo* chapter = catalogue && data.chapterPlaying >= 0 &&
                                             data.chapterPlaying < static_cast<int>(catalogue->chapterInfos.size())
                                         ? &catalogue->chapterInfos[static_cast<size_t>(data.chapterPlaying)]
                                         : nullptr;
        SetLabel(txtLevel, fmt::format("{} {}", words.Translate("Level"),
                                       data.levelPlaying + (chapter ? chapter->startLevel : 1)));
        SetLabel(txtChapter, chapter ? chapter->chapterName() : std::string());
        ShowNode(menuButton, true);
    }
    ShowNode(nextButton, true);
    SetLabel(txtScore, fmt::format("{}", game ? game->score : 0));
    PopupBaseController::Show();
}

void WinScreenController::NextOnClick() {
    DataManager& data = DataManager::Instance();
    if (!data.showedTutorial1) {
        data.levelPlaying = 1;
    } else if (!data.showedTutorial2) {
        data.levelPlaying += 1;
    } else if (!data.finishTutorialMap2) {
        data.finishTutorialMap2 = true;
        data.levelPlaying = 0;
    } else {
        data.levelPlaying += 1;
        const GameInformation* catalogue = GameInformation::Instance();
        const int chapters = catalogue ? static_cast<int>(catalogue->chapterInfos.size()) : 0;
        const int levels = data.chapterPlaying >= 0 && data.chapterPlaying < chapters
                               ? static_cast<int>(catalogue->chapterInfos[static_cast<size_t>(data.chapterPlaying)].levelInfos.size())
                               : 0;
        if (data.levelPlaying >= levels) {
            if (data.chapterPlaying + 1 < chapters) {
                data.chapterPlaying += 1;
                data.levelPlaying = 0;
            } else {
                // After the last level of the last chapter there is nothing further: play it again.
                data.levelPlaying = std::max(levels - 1, 0);
            }
        }
    }
    Load("Gameplay");
}

void WinScreenController::MenuButtonOnClick() { Load("Menu"); }

void WinScreenController::Load(const std::string& scene) {
    if (loadScene) loadScene(scene);
    else engine().LoadScene(scene);
}

}  // namespace kestrune
