// The lose screen: for three seconds it offers a revival paid by a rewarded video (the
// countdown stands still while any full-screen ad covers the game, whoever opened it, and goes
// on if the revival's video is closed early or the ad has closed); after
// that it offers replay and menu. A revival closes the screen and hands play back through
// `onDoneAd` (the game controller's Revive).
//
// The back key never resumes the lost level: it does nothing here (the screen's own buttons
// are the ways on), and since the screen stays on the back-key stack the pause screen never
// opens over it.
#pragma once

#include <string>

#include "engine/core/Callback.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "gameplay/LoseScreen.h"
#include "ui/PopupBaseController.h"

namespace kestrune {

class LoseScreenController : public PopupBaseController, public LoseScreen {
public:
    static constexpr float kReviveSeconds = 3.f;

    engine::Handle<engine::Slider> reviveCountDownSlider;
    engine::Handle<engine::Node> btnRevive;
    engine::Handle<engine::Node> notReviveBtns;
    engine::Handle<engine::Node> crossPromotion;
    engine::Handle<engine::Text> txtLevel;
    engine::Handle<engine::Text> txtChapter;
    engine::Handle<engine::Image> decorTheme;
    engine::Handle<engine::Node> txtRevive;
    engine::Handle<engine::Node> txtTryAgain;
    engine::Callback<void(const std::string&)> loadScene;

    void Show() override;
    void ReviveOnClick();
    void ReplayOnClick();
    void MenuOnClick();
    void OnCloseClicked() override;
    void PlayNowOnClick();
    void CrossPromotionPictureOnClick();
    void CrossPromotionCloseOnClick();

    [[nodiscard]] bool revivalOffered() const;
    [[nodiscard]] const engine::Tween& countdown() const { return countdown_; }

    void Start() override;
    void Update() override;

private:
    void CountdownEnded();
    void AdvertisementStep();
    void HoldWhileAnAdCovers();
    void RewardWatched();
    void VideoClosedEarly();
    void Revived();
    void Load(const std::string& scene);

    engine::Tween countdown_;
    float countdownValue_ = 0;
    bool heldForAd_ = false;  // paused while a full-screen ad covers the game
};

}  // namespace kestrune
