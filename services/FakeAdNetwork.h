// A scripted ad network for tests: it records every call, answers the readiness queries with
// the flags a test sets, and reports whatever events the test fires (from any thread).
//
//   auto net = std::make_shared<FakeAdNetwork>();
//   ads->sdk = net;  ...  net->Fire(AdEvent::InitializationCompleted);
//   net->rewardedAvailable = true;  ads->ShowRewardedVideo(...);  net->WatchRewardedVideo(true);
#pragma once

#include <string>
#include <vector>

#include "services/AdMediationSdk.h"

namespace kestrune {

class FakeAdNetwork : public AdMediationSdk {
public:
    // ---- the script ----
    bool interstitialReady = false;
    bool rewardedAvailable = false;
    // Show calls fail (the matching show-failed event is reported at once).
    bool failShow = false;

    // ---- what was asked ----
    std::vector<std::string> calls;  // operation names in call order ("Init", "LoadBanner", ...)
    std::vector<std::pair<std::string, std::string>> metaData;
    std::string appKey;
    std::vector<AdUnit> adUnits;
    std::string userId;
    bool bannerDisplayed = false;
    [[nodiscard]] int CountOf(const std::string& call) const {
        int n = 0;
        for (const auto& c : calls) n += c == call;
        return n;
    }

    void SetMetaData(const std::string& key, const std::string& value) override {
        calls.emplace_back("SetMetaData");
        metaData.emplace_back(key, value);
    }
    void SetClientSideCallbacks(bool) override { calls.emplace_back("SetClientSideCallbacks"); }
    void ValidateIntegration() override { calls.emplace_back("ValidateIntegration"); }
    void SetConsent(bool) override { calls.emplace_back("SetConsent"); }
    void SetUserId(const std::string& id) override {
        calls.emplace_back("SetUserId");
        userId = id;
    }
    void Init(const std::string& key, const std::vector<AdUnit>& units) override {
        calls.emplace_back("Init");
        appKey = key;
        adUnits = units;
    }
    void ShouldTrackNetworkState(bool) override { calls.emplace_back("ShouldTrackNetworkState"); }
    void LoadBanner() override { calls.emplace_back("LoadBanner"); }
    void DisplayBanner() override {
        calls.emplace_back("DisplayBanner");
        bannerDisplayed = true;
    }
    void HideBanner() override {
        calls.emplace_back("HideBanner");
        bannerDisplayed = false;
    }
    void DestroyBanner() override {
        calls.emplace_back("DestroyBanner");
        bannerDisplayed = false;
    }
    void LoadInterstitial() override { calls.emplace_back("LoadInterstitial"); }
    bool IsInterstitialReady() override { return interstitialReady; }
    void ShowInterstitial() override {
        calls.emplace_back("ShowInterstitial");
        if (failShow) Fire(AdEvent::InterstitialShowFailed, {.error = "scripted failure"});
        else interstitialReady = false;
    }
    bool IsRewardedVideoAvailable() override { return rewardedAvailable; }
    void ShowRewardedVideo() override {
        calls.emplace_back("ShowRewardedVideo");
        if (failShow) Fire(AdEvent::RewardedVideoShowFailed, {.error = "scripted failure"});
    }
    void OnApplicationPause(bool paused) override { calls.emplace_back(paused ? "Pause" : "Resume"); }
    void LaunchTestSuite(const std::string&) override { calls.emplace_back("LaunchTestSuite"); }

    // ---- events, as the network would report them ----
    void Fire(AdEvent event, const AdEventInfo& info = {}) { Emit(event, info); }
    // The player watched the running rewarded video to the end (reward, then close) or closed it
    // early (close only).
    void WatchRewardedVideo(bool toTheEnd) {
        if (toTheEnd) Fire(AdEvent::RewardedVideoRewarded, {.placement = "DefaultRewardedVideo"});
        Fire(AdEvent::RewardedVideoClosed);
    }
};

}  // namespace kestrune
