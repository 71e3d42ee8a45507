// The pause screen (see PauseController.h).
#include "ui/PauseController.h"

#include "engine/core/Engine.h"
#include "engine/ui/CanvasGroup.h"
#include "gameplay/GameController.h"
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
    SetCoveredShown(false);
    ShowPlayedLevel(txtLevel, txtChapter, decorTheme);
    ShowNode(crossPromotion, false);
    PopupBaseController::Show({this, &PauseController::EntranceDone});
}

void PauseController::Dismiss() {
    if (!node()->activeSelf()) return;
    // Play is not handed back, also when Continue was on its way: the screen of the ended level
    // stands in its place.
    Hide({this, &PauseController::Dismissed});
}

void PauseController::Dismissed() { SetCoveredShown(true); }

void PauseController::SetCoveredShown(bool shown) {
    for (const auto& group : covered)
        if (engine::CanvasGroup* g = group.get()) g->SetAlpha(shown ? 1.f : 0.f);
}

void PauseController::EntranceDone() {
    // Unlike the other screens, the pause screen does not wait for the tutorial's end.
    if (InterstitialAllowed(false)) ScreenServices::Get().ShowInterstitial();
    if (onPaused) onPaused();
}

void PauseController::OnCloseClicked() { Hide({this, &PauseController::Resumed}); }

void PauseController::Resumed() {
    SetPlayShown(true);
    SetCoveredShown(true);
    if (onResumed) onResumed();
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
