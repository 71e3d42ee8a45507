// The lose screen (see LoseScreenController.h).
#include "ui/LoseScreenController.h"

#include "engine/core/Engine.h"
#include "gameplay/GameController.h"
#include "ui/PlayScreens.h"
#include "ui/ScreenServices.h"

namespace kestrune {

using namespace playscreens;

// Runs the revival offer on one tween, countdown_, which goes from 0 to 1 and swaps the revive
// parts for the replay and menu buttons when it completes. Show() resets the screen and starts it;
// advertisements pause it, and Update() or VideoClosedEarly() sets it going again. A watched video
// kills it, hides the screen and then gives play back through Revived().
void LoseScreenController::Start() { ResetDailyBannerCount(); }

void LoseScreenController::Show() {
    SetPlayShown(false);
    ShowNode(btnRevive, true);
    ShowNode(txtRevive, true);
    if (engine::Slider* slider = reviveCountDownSlider.get()) slider->node()->SetActive(true);
    ShowNode(notReviveBtns, false);
    ShowNode(txtTryAgain, false);
    ShowPlayedLevel(txtLevel, txtChapter, decorTheme);

    countdown_.Kill();
    heldForAd_ = false;
    countdownValue_ = 0;
    if (engine::Slider* slider = reviveCountDownSlider.get()) {
        // The bar shows the time left: full, draining to empty as the offer runs out.
        slider->SetValueWithoutNotify(1);
        countdown_ = engine::Tween::To(
                         slider, [this] { return countdownValue_; },
                         [this, slider](float v) {
                             countdownValue_ = v;
                             slider->SetValueWithoutNotify(1 - v);
                         },
                         1.f, kReviveSeconds)
                         .OnComplete({this, &LoseScreenController::CountdownEnded});
    } else {
        countdown_ =
            engine::Tween::To(
                this, [this] { return countdownValue_; }, [this](float v) { countdownValue_ = v; }, 1.f, kReviveSeconds)
                .OnComplete({this, &LoseScreenController::CountdownEnded});
    }
    ShowNode(crossPromotion, false);
    PopupBaseController::Show({this, &LoseScreenController::AdvertisementStep});
}

// Reads the button's own flag, not its parents', so the answer does not depend on whether the
// screen itself is active. With no button it is false.
bool LoseScreenController::revivalOffered() const {
    const engine::Node* n = btnRevive.get();
    return n && n->activeSelf();
}

void LoseScreenController::CountdownEnded() {
    ShowNode(btnRevive, false);
    ShowNode(txtRevive, false);
    // A spent countdown bar means nothing once the offer is gone.
    if (engine::Slider* slider = reviveCountDownSlider.get()) slider->node()->SetActive(false);
    ShowNode(notReviveBtns, true);
    ShowNode(txtTryAgain, true);
}

void LoseScreenController::AdvertisementStep() {
    if (!InterstitialAllowed(true)) return;
    ScreenServices::Get().ShowInterstitial();
    HoldWhileAnAdCovers();
}

void LoseScreenController::Update() { HoldWhileAnAdCovers(); }

void LoseScreenController::HoldWhileAnAdCovers() {
    // The game runs on behind a full-screen ad, which lasts longer than the three-second offer:
    // without a wait the offer would run out unseen. Whoever opened the ad (this screen, the
    // pause screen, an offer's video), the countdown stands still until it has closed. A
    // countdown paused for the revival's own video is that video's to resume.
    const bool covered = ScreenServices::Get().IsShowingFullScreenAd();
    if (covered && countdown_.IsActive() && !countdown_.IsPaused()) {
        countdown_.Pause();
        heldForAd_ = true;
    } else if (!covered && heldForAd_) {
        heldForAd_ = false;
        countdown_.Play();
    }
}

void LoseScreenController::ReviveOnClick() {
    if (!countdown_.IsActive()) return;  // the offer has run out
    ScreenServices& services = ScreenServices::Get();
    // No video over another ad: the countdown would wait for a video that never shows.
    if (services.IsShowingFullScreenAd()) return;
    if (services.IsRewardedVideoReady()) countdown_.Pause();
    const engine::Action watched{this, &LoseScreenController::RewardWatched};
    const engine::Action closed{this, &LoseScreenController::VideoClosedEarly};
    services.ShowRewardedVideo([watched] { watched(); }, [closed] { closed(); });
}

void LoseScreenController::RewardWatched() {
    // Killed, not left paused, so the replay buttons cannot appear while the screen is closing.
    countdown_.Kill();
    Hide({this, &LoseScreenController::Revived});
}

void LoseScreenController::Revived() {
    SetPlayShown(true);
    onDoneAd();
}

// The tween continues from where it was paused, so the player gets the remaining time and not a
// fresh three seconds.
void LoseScreenController::VideoClosedEarly() { countdown_.Play(); }

void LoseScreenController::OnCloseClicked() {}

void LoseScreenController::ReplayOnClick() { Load("Gameplay"); }

void LoseScreenController::MenuOnClick() { Load("Menu"); }

void LoseScreenController::PlayNowOnClick() { PlayPromotedGame(); }
void LoseScreenController::CrossPromotionPictureOnClick() { OpenPromotedGameStore(); }
void LoseScreenController::CrossPromotionCloseOnClick() { ShowNode(crossPromotion, false); }

// A loadScene callback, when set, takes over the scene change completely; the engine loads the
// scene only without one.
void LoseScreenController::Load(const std::string& scene) {
    if (loadScene) loadScene(scene);
    else engine().LoadScene(scene);
}

}  // namespace kestrune
