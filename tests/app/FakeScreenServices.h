// A scriptable stand-in for the advertising, rating, more-games and reward services the screens
// call: tests say what is ready and read what was asked for; a rewarded video stays "playing"
// until the test finishes it (watched to the end) or closes it early.
#pragma once

#include <functional>
#include <utility>
#include <vector>

#include "ui/ScreenServices.h"

namespace kestrune::test {

class FakeScreenServices : public ScreenServices {
public:
    bool interstitialReady = false;
    bool rewardedReady = false;
    bool bannerReady = false;
    bool ratePromptOpen = false;
    bool fullScreenAdShowing = false;
    // A shown interstitial covers the game (fullScreenAdShowing) until the test closes it.
    bool interstitialCovers = false;
    int interstitials = 0;
    int banners = 0;
    int moreGames = 0;
    int feedbackPopups = 0;
    int rateChecks = 0;
    int videos = 0;
    std::vector<std::pair<int, HelpItemType>> rewards;
    std::function<void()> pendingDouble;

    bool IsInterstitialReady() const override { return interstitialReady; }
    void ShowInterstitial() override {
        ++interstitials;
        if (!interstitialCovers) return;
        fullScreenAdShowing = true;
        interstitialReady = false;
    }
    bool IsShowingFullScreenAd() const override { return fullScreenAdShowing; }
    bool IsRewardedVideoReady() const override { return rewardedReady; }
    void ShowRewardedVideo(std::function<void()> onReward, std::function<void()> onClosedEarly) override {
        if (!rewardedReady) return;
        ++videos;
        onReward_ = std::move(onReward);
        onClosed_ = std::move(onClosedEarly);
    }
    bool IsBannerReady() const override { return bannerReady; }
    void ShowBanner() override { ++banners; }
    void CheckIfPromptRateDialogue() override { ++rateChecks; }
    bool IsRatePromptOpen() const override { return ratePromptOpen; }
    void ShowRatingFeedback() override { ++feedbackPopups; }
    void ShowMoreGames() override { ++moreGames; }
    void ShowReward(int quantity, HelpItemType item, std::function<void()> onOkay,
                    std::function<void()> onDouble) override {
        rewards.emplace_back(quantity, item);
        pendingDouble = std::move(onDouble);
        if (onOkay) onOkay();
    }

    // The video playing now ends: watched to the end, or closed before it.
    void FinishVideo() { Take(onReward_)(); }
    void CloseVideoEarly() { Take(onClosed_)(); }

private:
    static std::function<void()> Take(std::function<void()>& f) {
        auto out = std::exchange(f, {});
        return out ? out : [] {};
    }
    std::function<void()> onReward_;
    std::function<void()> onClosed_;
};

}  // namespace kestrune::test
