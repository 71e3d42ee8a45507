// The ad mediation network as ZefMobileAdsManager uses it: our own small interface with the
// operations the manager needs, and its events. A network may report events from any thread;
// the handler table lives here, behind a lock, so subscribing on the main thread and reporting
// from a worker never race, and Unsubscribe returns only once no handler is running.
//
// Implementations: DesktopAdNetwork (the window's house ads, on a worker thread) and
// FakeAdNetwork (scripted by tests).
#pragma once

#include <array>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kestrune {

enum class AdUnit { Interstitial, Banner, RewardedVideo };

enum class AdEvent {
    InitializationCompleted,
    BannerLoaded,
    BannerLoadFailed,
    BannerClicked,
    BannerScreenPresented,
    BannerScreenDismissed,
    BannerLeftApplication,
    InterstitialReady,
    InterstitialLoadFailed,
    InterstitialShowSucceeded,
    InterstitialShowFailed,
    InterstitialClicked,
    InterstitialOpened,
    InterstitialClosed,
    RewardedVideoOpened,
    RewardedVideoClosed,
    RewardedVideoAvailabilityChanged,
    RewardedVideoStarted,
    RewardedVideoEnded,
    RewardedVideoRewarded,
    RewardedVideoShowFailed,
    RewardedVideoClicked,
    Impression,
    Count
};

// What an impression tells about the ad that was seen.
struct ImpressionData {
    std::string adNetwork;
    std::string adUnit;
    std::string instanceName;
    std::string country;
    std::optional<double> revenue;
};

struct AdEventInfo {
    std::string error;                         // load and show failures
    bool available = false;                    // rewarded video availability
    std::string placement;                     // rewarded: the placement rewarded
    std::optional<ImpressionData> impression;  // Impression (may be absent)
};

class AdMediationSdk {
public:
    using Handler = std::function<void(const AdEventInfo&)>;

    virtual ~AdMediationSdk() = default;

    virtual void SetMetaData(const std::string& key, const std::string& value) = 0;
    virtual void SetClientSideCallbacks(bool on) = 0;
    virtual void ValidateIntegration() = 0;
    virtual void SetConsent(bool given) = 0;
    virtual void SetUserId(const std::string& userId) = 0;
    virtual void Init(const std::string& appKey, const std::vector<AdUnit>& adUnits) = 0;
    virtual void ShouldTrackNetworkState(bool on) = 0;

    // The banner: a strip of the network's adaptive ("smart") size at the bottom of the screen.
    virtual void LoadBanner() = 0;
    virtual void DisplayBanner() = 0;
    virtual void HideBanner() = 0;
    virtual void DestroyBanner() = 0;

    virtual void LoadInterstitial() = 0;
    [[nodiscard]] virtual bool IsInterstitialReady() = 0;
    virtual void ShowInterstitial() = 0;

    [[nodiscard]] virtual bool IsRewardedVideoAvailable() = 0;
    virtual void ShowRewardedVideo() = 0;

    virtual void OnApplicationPause(bool paused) = 0;
    virtual void LaunchTestSuite(const std::string& /*networkAppId*/) {}

    // ---- events ----
    // A later subscription to the same event replaces the earlier one.
    void Subscribe(AdEvent event, Handler handler) {
        std::lock_guard lock(handlersMutex_);
        handlers_[static_cast<size_t>(event)] = std::move(handler);
    }
    // Drops every handler; when it returns, no handler of this network is running any more.
    void UnsubscribeAll() {
        std::lock_guard lock(handlersMutex_);
        for (auto& h : handlers_) h = nullptr;
    }

protected:
    // Calls the handler of `event`, on the calling thread. Handlers must not call back into
    // the network (the manager's only set flags or post to the main thread).
    void Emit(AdEvent event, const AdEventInfo& info = {}) {
        std::lock_guard lock(handlersMutex_);
        if (const Handler& h = handlers_[static_cast<size_t>(event)]) h(info);
    }

private:
    std::mutex handlersMutex_;
    std::array<Handler, static_cast<size_t>(AdEvent::Count)> handlers_{};
};

}  // namespace kestrune
