// The pause screen (see PauseController.h).
#include "ui/PauseController.h"

#include <fmt/format.h>

#include "data/DataManager.h"
#include "engine/core/Engine.h"
#include "gameplay/GameController.h"
#include "ui/LocalizedText.h"
#include "ui/PlayScreens.h"
#include "ui/ScreenServices.h"

namespace kestrune {

using namespace playscreens;

// Runs the pause popup on top of the base popup's show and hide. Show hides the play area at once
// and fills in the labels, but play is marked as stopped only in EntranceDone, once the entrance
// has ended. Closing goes the other way: the exit plays first, then Resumed brings the play area
// back and lets play go on. Replay and Menu load a scene without the exit.
void PauseController::Start() { ResetDailyBannerCount(); }

void PauseController::Show() {
    SetPlayShown(false);
    const DataManager& data = DataManager::Instance();
    const ChapterInfo* chapter = PlayingChapter();
    // The position inside the chapter, as on the lose screen.
    SetLabel(txtLevel, fmt::format("{} {}", Translate("Level"), data.levelPlaying + 1));
    // With no chapter the label is emptied, so an earlier name does not stay on it.
    SetLabel(txtChapter, chapter ? chapter->chapterName() : std::string());
    SetDecor(decorTheme, chapter);
    ShowNode(crossPromotion, false);
    PopupBaseController::Show({this, &PauseController::EntranceDone});
}

// Closing during the entrance drops this callback, so a quick close goes straight to Resumed.
void PauseController::EntranceDone() {
    // Unlike the other screens, the pause screen does not wait for the tutorial's end.
    if (InterstitialAllowed(false)) ScreenServices::Get().ShowInterstitial();
    GameController::playing = false;
}

void PauseController::OnCloseClicked() { Hide({this, &PauseController::Resumed}); }

void PauseController::Resumed() {
    SetPlayShown(true);
    GameController::playing = true;
}

void PauseController::ContinueOnClick() { OnCloseClicked(); }

void PauseController::ReplayOnClick() { Load("Gameplay"); }

void PauseController::MenuOnClick() { Load("Menu"); }

void PauseController::PlayNowOnClick() { PlayPromotedGame(); }
void PauseController::CrossPromotionPictureOnClick() { OpenPromotedGameStore(); }
void PauseController::CrossPromotionCloseOnClick() { ShowNode(crossPromotion, false); }

void PauseController::Load(const std::string& scene) {
    if (loadScene) loadScene(scene);
    else engine().LoadScene(scene);
}

}  // namespace kestrune
