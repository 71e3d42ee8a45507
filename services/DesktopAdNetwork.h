// The desktop's ad network: a working implementation of the mediation interface with house ads.
// Its "server" is a worker thread: initialisation, loads and the reports of shows arrive from
// there after the delays of the product settings, and each load is filled with the settings'
// fill rate, so a designer can try "no fill" (0) or "slow network" (long delays).
//
// What the player sees is drawn by the game on top of everything (a persistent overlay):
//  - an interstitial or rewarded video is a full-screen house panel: a picture of one of our
//    chapters and a countdown. An interstitial's close button appears when the countdown ends.
//    A rewarded video can be skipped at any time ("Skip": no reward) and its close button, once
//    the countdown has ended, takes the reward;
//  - the banner is a strip at the bottom of the safe area. It takes no touches, so the controls
//    under it keep working.
//
// The operations are called on the main thread (as the manager does); events come from the
// worker thread.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <thread>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "services/AdMediationSdk.h"
#include "services/ServiceSettings.h"

namespace kestrune {

// Runs work on its own thread, each piece after its delay, in time order. Where no thread can be
// had (the browser build is single-threaded) the work that is due runs at the start of each of
// `engine`'s frames instead, on the main thread.
class TimedWorker {
public:
    explicit TimedWorker(engine::Engine& engine);
    ~TimedWorker();
    TimedWorker(const TimedWorker&) = delete;
    TimedWorker& operator=(const TimedWorker&) = delete;
    void Post(double delaySeconds, std::function<void()> work);
    // Drops the work not yet run and ends the thread (waits for a piece that is running).
    void Stop();

private:
    void Run();
    void RunDue();
    engine::Engine& engine_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::multimap<std::chrono::steady_clock::time_point, std::function<void()>> queue_;
    bool stopping_ = false;
    int frameHook_ = 0;  // without a thread: the engine's frame hook that runs due work
    std::thread thread_;
};

class DesktopAdNetwork;

// The full-screen house panel of one interstitial or rewarded video.
class HouseAdController : public engine::Component {
public:
    bool rewarded = false;
    float secondsLeft = 0;
    engine::Handle<engine::Text> countdownText;
    engine::Handle<engine::Text> messageText;
    engine::Handle<engine::Node> closeButton;
    engine::Handle<engine::Node> skipButton;
    std::weak_ptr<DesktopAdNetwork> network;

    [[nodiscard]] bool countdownEnded() const { return secondsLeft <= 0; }
    void CloseOnClick();
    void SkipOnClick();
    void Update() override;

private:
    void Finish(bool watchedToTheEnd);
    bool finished_ = false;
};

// The banner strip; keeps itself at the bottom of the safe area.
class HouseBannerController : public engine::Component {
public:
    void Update() override;
};

class DesktopAdNetwork : public AdMediationSdk, public std::enable_shared_from_this<DesktopAdNetwork> {
public:
    static constexpr int kOverlaySortingOrder = 950;  // above the popups and the busy overlay, below the fade
    static constexpr float kBannerHeight = 80;

    DesktopAdNetwork(engine::Engine& engine, AdNetworkSettings settings, std::uint32_t seed = std::random_device{}());
    ~DesktopAdNetwork() override;

    void SetMetaData(const std::string&, const std::string&) override {}
    void SetClientSideCallbacks(bool) override {}
    void ValidateIntegration() override {}
    void SetConsent(bool) override {}
    void SetUserId(const std::string&) override {}
    void Init(const std::string& appKey, const std::vector<AdUnit>& adUnits) override;
    void ShouldTrackNetworkState(bool) override {}
    void LoadBanner() override;
    void DisplayBanner() override;
    void HideBanner() override;
    void DestroyBanner() override;
    void LoadInterstitial() override;
    bool IsInterstitialReady() override { return interstitialReady_; }
    void ShowInterstitial() override;
    bool IsRewardedVideoAvailable() override { return rewardedAvailable_; }
    void ShowRewardedVideo() override;
    void OnApplicationPause(bool) override {}

    // ---- what the window shows (main thread) ----
    [[nodiscard]] HouseAdController* panel() const { return panel_.get(); }
    [[nodiscard]] engine::Node* banner() const { return banner_.get(); }
    [[nodiscard]] bool bannerShowing() const;

    // The panel's answer (main thread).
    void OnPanelClosed(bool rewarded, bool watchedToTheEnd);

private:
    [[nodiscard]] bool Fill();
    void LoadRewardedVideo(double delay);
    void OpenPanel(bool rewarded);
    [[nodiscard]] ImpressionData Impression(const char* unit, const char* instance) const;

    engine::Engine& engine_;
    AdNetworkSettings settings_;
    std::mt19937 random_;  // the worker's own: the game's shared generator stays untouched
    std::atomic<bool> initialized_{false};
    std::atomic<bool> interstitialReady_{false};
    std::atomic<bool> interstitialLoading_{false};
    std::atomic<bool> rewardedAvailable_{false};
    std::atomic<bool> bannerLoaded_{false};
    std::atomic<bool> bannerSeen_{false};
    engine::Handle<HouseAdController> panel_;
    engine::Handle<engine::Node> banner_;
    bool bannerWanted_ = false;
    TimedWorker worker_{engine_};  // last: stopped first when the network goes
};

}  // namespace kestrune
