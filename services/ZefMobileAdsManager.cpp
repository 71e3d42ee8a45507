// The advertising manager (see ZefMobileAdsManager.h).
#include "services/ZefMobileAdsManager.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <initializer_list>
#include <string_view>

#include "data/DataManager.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/PersistentSingleton.h"
#include "engine/platform/Platform.h"
#include "services/FirebaseInit.h"
#include "services/RateUsManager.h"

namespace kestrune {

using Singleton = engine::PersistentSingleton<ZefMobileAdsManager>;

namespace {

// Devices on which the network misbehaves: every word of a row must occur in "model name".
const std::array<std::vector<std::string_view>, 8> kBlockedDevices{{
    {"y5", "lite"},
    {"huawei", "y5"},
    {"moto", "e5", "play"},
    {"moto", "e6", "play"},
    {"lm-x120"},
    {"galaxy", "j4", "core"},
    {"galaxy", "j2", "core"},
    {"acer", "liquid", "s1"},
}};

// The cast to unsigned char matters: std::tolower is undefined for negative values, which plain
// char can give for bytes above 127 in a device name.
std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// Counts as 0 until the player's data is loaded. ShowInterstitial then refuses once an ad has been
// shown at a higher count.
std::int32_t PlayCount() { return DataManager::IsLoaded() ? DataManager::Instance().playCount : 0; }

}  // namespace

// Hands out whichever object won the claim in Awake.
ZefMobileAdsManager* ZefMobileAdsManager::Instance() { return Singleton::Instance(); }

// Peek is compared with this object, so a second copy of the component can tell that it did not
// win the claim.
bool ZefMobileAdsManager::IsTheInstance() const { return Singleton::Peek() == this; }

// The words are looked for as substrings, in any order and across both strings: model "Motorola",
// name "Moto E5 Play" gives "motorola moto e5 play", which holds all of the third row. "Moto E5
// Plus" lacks "play" and passes. The words in the table must stay lower case, or they would never
// match.
bool ZefMobileAdsManager::IsBlockedDevice(const std::string& model, const std::string& name) {
    const std::string device = Lower(model) + " " + Lower(name);
    return std::any_of(kBlockedDevices.begin(), kBlockedDevices.end(), [&](const auto& row) {
        return std::all_of(row.begin(), row.end(),
                           [&](std::string_view word) { return device.find(word) != std::string::npos; });
    });
}

void ZefMobileAdsManager::Awake() {
    // A copy that loses the claim stops here with engine_ and self_ unset, so it neither replaces
    // the banner service nor starts the network.
    if (!Singleton::Claim(this)) return;
    engine_ = &engine();
    // Post captures this handle in place of a raw pointer, so it has to be set before any network
    // handler can run.
    self_ = this;
    engine().SetService<BannerAds>(this);
    StartRoutine(StartUp());
}

void ZefMobileAdsManager::OnDestroy() {
    // After this no handler of ours runs on the network's thread, and nothing posted earlier
    // finds us (the handle reads empty).
    if (sdk) sdk->UnsubscribeAll();
    // Another object may have registered itself as the banner service since Awake; its
    // registration is left alone.
    if (engine_ && engine_->GetService<BannerAds>() == this) engine_->SetService<BannerAds>(nullptr);
    // The full-screen flag is static and belongs to the claimed instance. A losing copy being
    // destroyed must not clear it while the real manager has an ad open.
    if (IsTheInstance()) {
        Singleton::Forget();
        isShowingFullScreenAds = false;
    }
}

// The wait for analytics polls once per frame and has no time limit: as long as analytics is not
// initialised, Init is not called from here.
engine::Routine ZefMobileAdsManager::StartUp() {
    co_await engine::WaitSeconds(kStartDelaySeconds);
    while (!FirebaseInit::isFirebaseInitialized) co_await engine::NextFrame();
    Init();
}

void ZefMobileAdsManager::Init() {
    if (isInitialized || isInitializing) return;
    // Set before the checks below and left true on both early returns, so a later Init call does
    // nothing. Otherwise it stays true until the network reports that it has completed its
    // initialisation.
    isInitializing = true;
    const engine::DeviceInfo& device = engine::Platform::Device();
    if (IsBlockedDevice(device.model, device.name)) {
        // No ad of any kind on this device for the rest of the run.
        engine::Log::Info("Ads are off on this device ({} {})", device.model, device.name);
        return;
    }
    if (!sdk) {
        engine::Log::Warning("Ads: no ad network is set; no ad will show in this run");
        return;
    }
    sdk->Subscribe(AdEvent::Impression, [this](const AdEventInfo& info) {
        if (!info.impression) return;
        // Copied out of the event because the posted work runs later, when the referenced event
        // data may no longer exist.
        ImpressionData data = *info.impression;
        Post([data](ZefMobileAdsManager& m) { m.LogImpression(data); });
    });
    sdk->SetMetaData("do_not_sell", "false");
    sdk->SetMetaData("is_child_directed", "false");
    sdk->SetMetaData("Pangle_COPPA", "0");
    sdk->SetClientSideCallbacks(true);
    sdk->ValidateIntegration();
    sdk->SetConsent(true);
    engine::Log::Info("Ads: network initialisation starts");
    sdk->SetUserId(device.uniqueIdentifier);
    sdk->Init(appIdAndroid, {AdUnit::Interstitial, AdUnit::Banner, AdUnit::RewardedVideo});
    sdk->ShouldTrackNetworkState(true);
    Subscribe();
}

// The work receives the manager as an argument, looked up through the handle when it runs.
// Handlers should use that argument and not capture `this` for the posted part, since the object
// may be destroyed between posting and running.
void ZefMobileAdsManager::Post(std::function<void(ZefMobileAdsManager&)> work) {
    if (!engine_) return;
    engine_->mainThread().Post([self = self_, work = std::move(work)] {
        if (ZefMobileAdsManager* m = self.get()) work(*m);
    });
}

// Needs a non-null sdk. Flags that other methods poll are changed directly in the handlers;
// anything touching callbacks, audio, timers or the non-atomic members goes through Post.
void ZefMobileAdsManager::Subscribe() {
    AdMediationSdk& s = *sdk;
    s.Subscribe(AdEvent::InitializationCompleted, [this](const AdEventInfo&) {
        isBannerInitialized = true;
        isInterstitialInitialized = true;
        isInitializing = false;
        // Set after the banner and interstitial flags: a thread that sees this one true also sees
        // the two others true, and the public methods test this one first.
        isInitialized = true;
        Post([](ZefMobileAdsManager& m) { m.Invoke(kLoadAfterInitSeconds, [&m] { m.LoadAdIfNeeded(); }); });
    });
    s.Subscribe(AdEvent::BannerLoaded, [this](const AdEventInfo&) { isBannerLoaded = true; });
    s.Subscribe(AdEvent::BannerLoadFailed, [this](const AdEventInfo&) { isBannerLoaded = false; });
    // Ready and failed both clear the flag, since either one ends the load; while it is set
    // LoadAdIfNeeded does not ask for another interstitial.
    s.Subscribe(AdEvent::InterstitialReady, [this](const AdEventInfo&) { isLoadingInterstitial = false; });
    s.Subscribe(AdEvent::InterstitialLoadFailed, [this](const AdEventInfo&) { isLoadingInterstitial = false; });
    s.Subscribe(AdEvent::InterstitialShowFailed, [this](const AdEventInfo& info) {
        isShowingFullScreenAds = false;
        // The caller's callback is game code: it runs on the main thread, like every other.
        Post([error = info.error](ZefMobileAdsManager& m) {
            engine::Log::Warning("Ads: interstitial could not be shown: {}", error);
            m.ResumeAfterFailedShow();
            m.CallInterstitialFinished();
        });
    });
    s.Subscribe(AdEvent::InterstitialClosed, [this](const AdEventInfo&) {
        Post([](ZefMobileAdsManager& m) { m.InterstitialClosedOnMainThread(); });
    });
    s.Subscribe(AdEvent::RewardedVideoRewarded,
                [this](const AdEventInfo&) { Post([](ZefMobileAdsManager& m) { m.RewardedOnMainThread(); }); });
    s.Subscribe(AdEvent::RewardedVideoClosed,
                [this](const AdEventInfo&) { Post([](ZefMobileAdsManager& m) { m.RewardedClosedOnMainThread(); }); });
    s.Subscribe(AdEvent::RewardedVideoShowFailed, [this](const AdEventInfo& info) {
        // Cleared at once on the network's thread, so a new full-screen request does not have to
        // wait for the posted work. Neither of the caller's callbacks runs after a failed show.
        isShowingFullScreenAds = false;
        Post([error = info.error](ZefMobileAdsManager& m) {
            engine::Log::Warning("Ads: rewarded video could not be shown: {}", error);
            m.ResumeAfterFailedShow();
        });
    });
}

void ZefMobileAdsManager::ResumeAfterFailedShow() {
    // Without this test a failure event for an ad that never paused the audio would resume sounds
    // that something else had paused.
    if (!audioPausedForAd_) return;
    audioPausedForAd_ = false;
    engine::Platform::Audio().ResumeAll();
}

// Called from the close, from a failed show and from the fallback timer; the first to arrive takes
// the callback and the others find it empty. The member is emptied before the call so that a
// callback which requests another interstitial can store a new one without it being wiped
// afterwards.
void ZefMobileAdsManager::CallInterstitialFinished() {
    engine::Action callback = std::move(onInterstitialFinished);
    onInterstitialFinished = {};
    if (callback) callback();
}

void ZefMobileAdsManager::InterstitialClosedOnMainThread() {
    audioPausedForAd_ = false;
    engine::Platform::Audio().ResumeAll();
    // The short delay lets the rest of this method finish first, so the game's callback already
    // finds the full-screen flag cleared and the pacing time updated.
    Invoke(0.01f, [this] { CallInterstitialFinished(); });
    isShowingFullScreenAds = false;
    // Replaces the time stored when the ad opened, so the pause between ads counts from the close.
    // With a delay of 30 s, an ad opened at 100 s and closed at 120 s holds back the next one
    // until after 150 s.
    lastShowInterstitialTime = now();
    Invoke(kLoadAfterInterstitialSeconds, [this] { LoadAdIfNeeded(); });
}

void ZefMobileAdsManager::RewardedOnMainThread() {
    // Measured from the request in ShowRewardedVideo, not from the first frame of the video. The
    // comparison is strict: 5.0 s earns nothing, 5.1 s does. An early report leaves
    // rewardDelivered_ false, so a later report for the same video can still pay.
    const double elapsed = std::chrono::duration<double>(now() - startVideoTime).count();
    if (elapsed > kMinRewardedSeconds) {
        // One video pays out once, even when the network reports its reward twice.
        if (rewardDelivered_) return;
        rewardDelivered_ = true;
        if (onAdRewarded2) onAdRewarded2();
    } else {
        engine::Log::Info("Ads: reward after {:.1f} s is too early; not given", elapsed);
    }
}

void ZefMobileAdsManager::RewardedClosedOnMainThread() {
    // Until the delay has passed the full-screen flag stays set, so no other ad can start, and a
    // reward event that arrives shortly after the close is still handled before the close
    // callback.
    Invoke(kRewardedCloseDelaySeconds, [this] {
        audioPausedForAd_ = false;
        engine::Platform::Audio().ResumeAll();
        engine::Action closed = std::move(onAdClosed);
        onAdClosed = {};
        placement.clear();
        themeName.clear();
        isShowingFullScreenAds = false;
        Invoke(kLoadAfterRewardedSeconds, [this] { LoadAdIfNeeded(); });
        // Runs last because the callback may request the next video; the cleanup above would
        // otherwise wipe that request's placement, theme and close callback, and clear its
        // full-screen flag.
        if (closed) closed();
    });
}

void ZefMobileAdsManager::LogImpression(const ImpressionData& data) {
    if (!FirebaseInit::isFirebaseInitialized) return;  // not logged and not queued
    // An impression without a revenue figure is sent with a value of 0 rather than dropped.
    AnalyticsParameters params{
        {"ad_platform", kAdPlatform},  {"ad_source", data.adNetwork},
        {"ad_unit_name", data.adUnit}, {"ad_format", data.instanceName},
        {"currency", "USD"},           {"value", AnalyticsNumber(data.revenue.value_or(0.0))},
        {"country", data.country},
    };
    FirebaseInit::LogMobileAnalyticsEvent("ad_impression", &params);
}

// ---------------------------------------------------------------- loading

void ZefMobileAdsManager::LoadAdIfNeeded() {
    // Calls during the 5 s after an accepted one are dropped, not queued. Callers may therefore
    // call freely, but a load refused here happens only if something calls again later.
    if (isLoadingAds || !isInitialized || !DataManager::IsLoaded() || !sdk) return;
    isLoadingAds = true;
    if (isInterstitialInitialized && !sdk->IsInterstitialReady()) {
        if (isInitialized && isInterstitialInitialized && !isLoadingInterstitial) {
            isLoadingInterstitial = true;
            sdk->LoadInterstitial();
        }
    }
    // After a failed load or DestroyBanner the flag is false, so the next accepted call requests a
    // banner again; neither event triggers a load itself.
    if (isBannerInitialized && !isBannerLoaded) sdk->LoadBanner();
    Invoke(kLoadThrottleSeconds, [this] { isLoadingAds = false; });
}

// ---------------------------------------------------------------- interstitial

bool ZefMobileAdsManager::IsInterstitialReady() {
    // Applies to editorPlatform as well: even there nothing is ready before initialisation has
    // completed.
    if (!isInitialized || !isInterstitialInitialized) return false;
    return editorPlatform || (sdk && sdk->IsInterstitialReady());
}

void ZefMobileAdsManager::ShowInterstitial(const std::string& placementName, engine::Action onFinished) {
    if (isShowingFullScreenAds) {
        // One full-screen ad at a time: the network would refuse this one, and its failure
        // would report the ad on screen as gone (and the game would run on under it).
        engine::Log::Info("Ads: a full-screen ad is showing; no interstitial over it");
        // The caller is told at once, and the stored onInterstitialFinished is not touched because
        // it belongs to the ad on screen.
        if (onFinished) onFinished();
        return;
    }
    placement = placementName;
    onInterstitialFinished = onFinished;
    // Skips pacing and readiness, and goes through the normal close path after 1 s, so the pacing
    // time and the callback behave as after a real ad.
    if (editorPlatform) {
        Invoke(1.f, [this] { InterstitialClosedOnMainThread(); });
        return;
    }
    const std::int32_t delay = FirebaseInit::GetIntValueRemoteConfig(FireBaseRemoteConfigKey::kDelayBetweenAds);
    // The minimum time point means no interstitial has been shown yet. Subtracting it from now
    // would overflow, so a huge number of seconds stands for "long ago" and passes the delay test.
    const double sinceLast = lastShowInterstitialTime == Clock::time_point::min()
                                 ? 1e18
                                 : std::chrono::duration<double>(now() - lastShowInterstitialTime).count();
    const std::int32_t playCount = PlayCount();
    // The delay must be strictly exceeded, while an equal play count is enough. If the last ad was
    // shown at count 7 with a delay of 30 s, then count 7 after 31 s is allowed; count 6, or
    // exactly 30 s, is not.
    const bool allowed = sinceLast > delay && playCount >= lastCountGamePlayShowAds;
    if (allowed && isInitialized && sdk && sdk->IsInterstitialReady()) {
        // The flag and the audio state are set before the network is called. A failure event may
        // arrive on another thread immediately, and setting the flag after it would leave the
        // manager believing that an ad is still open.
        isShowingFullScreenAds = true;
        audioPausedForAd_ = true;
        engine::Platform::Audio().PauseAll();
        lastShowInterstitialTime = now();
        lastCountGamePlayShowAds = playCount;
        sdk->ShowInterstitial();
        // Lets the game go on after 5 s if no close or failure has been reported by then. It runs
        // the callback alone: the audio and the full-screen flag still wait for the network's
        // event.
        Invoke(kInterstitialFallbackSeconds, [this] { CallInterstitialFinished(); });
        return;
    }
    if (allowed) engine::Log::Info("video is not ready yet");
    // Not shown: the caller goes on at once.
    onInterstitialFinished = {};
    if (onFinished) onFinished();
}

// ---------------------------------------------------------------- rewarded video

bool ZefMobileAdsManager::IsRewardedVideoReady() {
    if (!isInitialized) return false;
    return editorPlatform || (sdk && sdk->IsRewardedVideoAvailable());
}

void ZefMobileAdsManager::ShowRewardedVideo(engine::Action rewarded, engine::Action closed,
                                            const std::string& placementName, const std::string& theme_name) {
    if (isShowingFullScreenAds) {
        // As with no video ready: nothing shows and neither callback runs; the ad on screen
        // keeps its own.
        engine::Log::Info("Ads: a full-screen ad is showing; no video over it");
        return;
    }
    placement = placementName;
    themeName = theme_name;
    if (editorPlatform) {
        // Both callbacks are copied into the timer and not stored in the members, so the 5 s
        // minimum and the pay-once rule do not apply on this path.
        Invoke(0.1f, [rewarded, closed] {
            if (rewarded) rewarded();
            if (closed) closed();
        });
        return;
    }
    // The time and rewardDelivered_ are reset together for each request; a leftover true would
    // withhold this video's reward.
    startVideoTime = now();
    rewardDelivered_ = false;
    onAdRewarded2 = std::move(rewarded);
    onAdClosed = std::move(closed);
    // Returns before the flag and the audio are touched, so there is nothing to undo when no video
    // is available.
    if (!IsRewardedVideoReady()) {
        engine::Log::Info("Reward based video ad is not ready yet");
        return;
    }
    isShowingFullScreenAds = true;
    audioPausedForAd_ = true;
    engine::Platform::Audio().PauseAll();
    sdk->ShowRewardedVideo();
}

// ---------------------------------------------------------------- banner

bool ZefMobileAdsManager::IsBannerReady() const { return isInitialized && isBannerInitialized && isBannerLoaded; }

void ZefMobileAdsManager::ShowBanner(const std::string& /*placment*/) {
    if (!isInitialized || !sdk) return;
    if (hideRoutine_ != 0) {
        // A hide was on its way: the banner simply stays up.
        StopRoutine(hideRoutine_);
        // The id has to be zeroed after stopping the routine, because a non-zero id is what marks
        // a hide as pending here and in isBannerHidePending.
        hideRoutine_ = 0;
        return;
    }
    if (isBannerLoaded) sdk->DisplayBanner();
}

void ZefMobileAdsManager::HideBanner() {
    if (!isInitialized || !sdk) return;
    // A repeated call restarts the delay, leaving one pending routine whose id ShowBanner can
    // cancel.
    if (hideRoutine_ != 0) StopRoutine(hideRoutine_);
    hideRoutine_ = StartRoutine(HideBannerLater());
}

engine::Routine ZefMobileAdsManager::HideBannerLater() {
    co_await engine::NextFrame();
    co_await engine::WaitSeconds(kBannerHideDelaySeconds);
    // Cleared before the hide is carried out: from here on ShowBanner must display the banner
    // again instead of cancelling a routine that has already done its work.
    hideRoutine_ = 0;
    if (sdk) sdk->HideBanner();
}

void ZefMobileAdsManager::DestroyBanner() {
    if (sdk && isBannerLoaded) {
        sdk->DestroyBanner();
        // Makes IsBannerReady false and lets the next LoadAdIfNeeded fetch a replacement.
        isBannerLoaded = false;
    }
}

// ---------------------------------------------------------------- misc

void ZefMobileAdsManager::ShowTestSuit() {
    if (!sdk) return;
    if (!testSuiteAppId.empty()) engine::Log::Info("Show test suite");
    sdk->LaunchTestSuite(testSuiteAppId);
}

int ZefMobileAdsManager::getSDKInt() { return RateUsManager::getSDKInt(); }

void ZefMobileAdsManager::OnApplicationPause(bool paused) {
    // Pauses are not forwarded while a full-screen ad is open, nor from a copy that is not the
    // claimed instance.
    if (IsTheInstance() && isInitialized && !isShowingFullScreenAds && sdk) sdk->OnApplicationPause(paused);
}

}  // namespace kestrune
