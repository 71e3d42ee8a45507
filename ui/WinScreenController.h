// The win screen: the level that was won, the running score total filling the reward bar (a
// random help item whenever it fills), the confetti, a paced interstitial after the entrance,
// Next (through the two tutorial maps into the first chapter, then level by level and chapter
// by chapter) and Menu.
//
// Next never selects a chapter or level that does not exist: after the last level of the last
// chapter the same level is played again, and an endless chapter keeps counting its wins inside
// its own level list. The back key does what the Menu button does, and nothing where there is
// no Menu (the tutorial maps) or while the reward is being handed out; it never opens the pause
// screen over this one.
#pragma once

#include <string>

#include "engine/core/Callback.h"
#include "engine/core/Scene.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "gameplay/WinScreen.h"
#include "ui/PopupBaseController.h"
#include "ui/WinStars.h"

namespace kestrune {

class WinScreenController : public PopupBaseController, public WinScreen {
public:
    static constexpr float kBarSeconds = 1.f;

    // ---- scene data ----
    engine::Handle<engine::Text> winText;
    engine::Handle<engine::Button> nextButton;
    engine::Handle<engine::Button> menuButton;
    engine::NodeTemplate confettiTemplate;
    engine::Handle<engine::Node> confettiParent;  // where the confetti is made (the scene's root)
    engine::Handle<engine::Node> rewardPanel;
    engine::Handle<engine::Slider> scoreBar;
    engine::Handle<engine::Text> scoreProgressText;
    engine::Handle<engine::Node> crossPromotion;
    engine::Handle<engine::Text> txtLevel;
    engine::Handle<engine::Text> txtChapter;
    engine::Handle<engine::Image> decorTheme;
    engine::Handle<engine::Text> txtScore;  // the level's own score
    engine::Handle<engine::Node> rewardBoxOpenEffect;
    float rewardBoxOpenEffectSeconds = 0.8f;  // the length of the box-opening clip
    engine::Handle<engine::Node> bag;
    engine::Callback<void(const std::string&)> loadScene;
    engine::Handle<WinStars> stars;  // one to three for how the level was won

    void Show(bool isWinNewLevel) override;
    [[nodiscard]] bool IsOpen() const override;
    void OnCloseClicked() override;

    void NextOnClick();
    void MenuButtonOnClick();
    void PlayNowOnClick();
    void CrossPromotionPictureOnClick();
    void CrossPromotionCloseOnClick();
    engine::Routine GenerateFullScoreRewardAndShowAnimation();

    // The reward routine is under way (the buttons do not react meanwhile).
    [[nodiscard]] bool handingOutReward() const { return handingOutReward_; }

    void Start() override;

    // The level's score counts up from 0 as the screen comes in, a little celebration of it.
    static constexpr float kScoreCountSeconds = 0.8f;

private:
    void AdvertisementStep();
    void CountScoreUp(std::int32_t score);
    void ShowStars();
    void HideBag();
    void SetButtonsInteractable(bool on);
    void Load(const std::string& scene);

    bool chapterLevel_ = false;
    bool handingOutReward_ = false;
    float barValue_ = 0;
    float shownScore_ = 0;
    engine::Tween scoreCount_;
};

}  // namespace kestrune
