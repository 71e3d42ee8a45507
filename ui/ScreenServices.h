// What the screens ask of the advertising, rating, more-games and reward services. The services
// layer installs its implementation as the engine service ScreenServices; tests install a fake.
//
// Without one installed, the screens reach the application's advertising manager, rating
// manager and reward popup (ZefMobileAdsManager, RateUsManager, PopupRewardController). Where
// those do not run, every operation answers in its least working form: no interstitial,
// rewarded video or banner is ever ready (so nothing is shown and no callback runs), no rating
// prompt is open, the more-games and feedback popups do not open, and a reward is handed over
// without its popup (the okay action runs at once; the double-reward offer is not made).
//
// The popups reach the level being played through PlayingGame() (the play scene's controller
// is its engine's service), never through a static instance.
#pragma once

#include <functional>
#include <string>
#include <utility>

#include "content/HelpItemType.h"

namespace kestrune {

class GameController;

class ScreenServices {
public:
    virtual ~ScreenServices() = default;

    // ---- advertising ----
    [[nodiscard]] virtual bool IsInterstitialReady() const { return false; }
    virtual void ShowInterstitial() {}
    // Whether a full-screen advertisement covers the game now.
    [[nodiscard]] virtual bool IsShowingFullScreenAd() const { return false; }
    [[nodiscard]] virtual bool IsRewardedVideoReady() const { return false; }
    // `onReward` after a video watched to its end; `onClosedEarly` after one closed before that.
    // When no video is ready nothing shows and neither runs.
    virtual void ShowRewardedVideo(std::function<void()> onReward, std::function<void()> onClosedEarly) {
        (void)onReward;
        (void)onClosedEarly;
    }
    // The same, named by the placement the ad network reports (the help-item offer, the extra
    // cell); services without placements show the plain video.
    virtual void ShowRewardedVideoFor(const std::string& placement, std::function<void()> onReward,
                                      std::function<void()> onClosedEarly) {
        (void)placement;
        ShowRewardedVideo(std::move(onReward), std::move(onClosedEarly));
    }
    [[nodiscard]] virtual bool IsBannerReady() const { return false; }
    virtual void ShowBanner() {}

    // ---- rating and cross promotion ----
    // May open the rating prompt (the win screen asks after every win).
    virtual void CheckIfPromptRateDialogue() {}
    [[nodiscard]] virtual bool IsRatePromptOpen() const { return false; }
    // The 1-4 star feedback popup of the settings.
    virtual void ShowRatingFeedback() {}
    virtual void ShowMoreGames() {}

    // ---- rewards ----
    // The reward popup for `quantity` of `item` (already added to the stock): `onOkay` when the
    // player takes it, `onDouble` when the player takes the doubled reward instead.
    virtual void ShowReward(int quantity, HelpItemType item, std::function<void()> onOkay,
                            std::function<void()> onDouble) {
        (void)quantity;
        (void)item;
        (void)onDouble;
        if (onOkay) onOkay();
    }

    // The installed service of the running engine, or the built-in least working one.
    [[nodiscard]] static ScreenServices& Get();
    // The level being played: the play scene's controller (the running engine's), or null.
    [[nodiscard]] static GameController* PlayingGame();
};

}  // namespace kestrune
