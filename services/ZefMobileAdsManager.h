// The only component that talks to the ad mediation network: it starts the network (4 s after
// its creation, once analytics is ready, never on the blocked devices), keeps a banner loaded
// for the bottom of the screen, shows interstitials under the pacing rule ("delayBetweenAds"
// seconds apart, never before playCount has caught up with the last shown one), shows rewarded
// videos (one full-screen ad at a time: none is shown over another) and reports back to the screen that asked (the reward only when more than 5 s passed
// since the request; the close 0.5 s after the video closed), pauses the game's audio while a
// full-screen ad is open, and forwards every impression to analytics as "ad_impression".
//
// A persistent singleton created by the bootstrap. Every public operation is for the main
// thread. Network events may arrive on any thread: their handlers only set the atomic flags
// below and post the rest of their work to the engine's main-thread queue.
//
// It is also the gameplay layer's BannerAds service (the level start's banner) and RewardedAds
// service (the offers and popups ask it for rewarded videos).
#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Callback.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "gameplay/BannerAds.h"
#include "services/AdMediationSdk.h"

namespace kestrune {

class ZefMobileAdsManager : public engine::Component, public BannerAds {
public:
    static constexpr float kStartDelaySeconds = 4.f;
    static constexpr float kLoadThrottleSeconds = 5.f;
    static constexpr float kLoadAfterInitSeconds = 3.f;
    static constexpr float kLoadAfterInterstitialSeconds = 1.f;
    static constexpr float kLoadAfterRewardedSeconds = 2.f;
    static constexpr float kInterstitialFallbackSeconds = 5.f;
    static constexpr float kRewardedCloseDelaySeconds = 0.5f;
    static constexpr double kMinRewardedSeconds = 5.0;
    static constexpr float kBannerHideDelaySeconds = 0.1f;
    static constexpr const char* kAdPlatform = "ironSource";

    using Clock = std::chrono::system_clock;

    // ---- settings ----
    // The network itself (the bootstrap gives the desktop network, tests a fake).
    std::shared_ptr<AdMediationSdk> sdk;
    std::string appIdAndroid;
    std::string appIdIos;
    // The ad network application id the mediation test suite is opened with (may be empty).
    std::string testSuiteAppId;
    // The desktop editor's behaviour: every ad "ready", interstitials and videos answered by a
    // short delayed call without showing anything. The game on Linux is a device.
    bool editorPlatform = false;
    // "now" for the pacing and reward times; tests replace it.
    std::function<Clock::time_point()> now = [] { return Clock::now(); };

    // ---- state ----
    static inline std::atomic<bool> isShowingFullScreenAds{false};
    std::atomic<bool> isInitialized{false};
    std::atomic<bool> isInitializing{false};
    std::atomic<bool> isBannerInitialized{false};
    std::atomic<bool> isInterstitialInitialized{false};
    bool isLoadingAds = false;
    std::atomic<bool> isLoadingInterstitial{false};
    std::atomic<bool> isBannerLoaded{false};
    Clock::time_point lastShowInterstitialTime = Clock::time_point::min();
    std::int32_t lastCountGamePlayShowAds = 0;
    engine::Action onInterstitialFinished;
    engine::Action onAdRewarded2;
    engine::Action onAdClosed;
    Clock::time_point startVideoTime{};
    std::string placement;
    std::string themeName;

    [[nodiscard]] static ZefMobileAdsManager* Instance();
    [[nodiscard]] const std::string& appId() const { return appIdAndroid; }

    void Init();
    void LoadAdIfNeeded();
    [[nodiscard]] bool IsInterstitialReady();
    void ShowInterstitial(const std::string& placement, engine::Action onFinished);
    [[nodiscard]] bool IsRewardedVideoReady();
    void ShowRewardedVideo(engine::Action onAdRewarded2, engine::Action onAdClosed2, const std::string& placement = {},
                           const std::string& theme_name = {});
    [[nodiscard]] bool IsBannerReady() const;
    void ShowBanner(const std::string& placment);
    void HideBanner();
    void DestroyBanner();
    void ShowTestSuit();
    [[nodiscard]] static int getSDKInt();

    // The device block list: true when the lower-cased "model name" holds every word of a row.
    [[nodiscard]] static bool IsBlockedDevice(const std::string& model, const std::string& name);
    // Whether a banner hide is waiting to happen.
    [[nodiscard]] bool isBannerHidePending() const { return hideRoutine_ != 0; }

    void Awake();
    void OnDestroy();
    void OnApplicationPause(bool paused);

private:
    [[nodiscard]] bool IsTheInstance() const;
    engine::Routine StartUp();
    engine::Routine HideBannerLater();
    void Subscribe();
    // Runs `work` on the main thread in the next frame, if this manager is still alive then.
    void Post(std::function<void(ZefMobileAdsManager&)> work);
    void CallInterstitialFinished();
    void InterstitialClosedOnMainThread();
    void RewardedOnMainThread();
    void RewardedClosedOnMainThread();
    void LogImpression(const ImpressionData& data);
    // Resumes the audio paused for a full-screen ad that did not show after all.
    void ResumeAfterFailedShow();

    engine::RoutineId hideRoutine_ = 0;
    engine::Engine* engine_ = nullptr;
    engine::Handle<ZefMobileAdsManager> self_;
    bool audioPausedForAd_ = false;
    bool rewardDelivered_ = false;
};

}  // namespace kestrune
