// Remote configuration and analytics start-up. On its first frame the object checks the services'
// dependencies on a worker thread; when they are available it registers the defaults, sets
// isFirebaseInitialized and fetches the remote values (activated values set
// isRemoteConfigFetched). Those two flags are the only state the worker writes; they go from
// false to true once per run and are read every frame on the main thread.
//
// GetIntValueRemoteConfig / GetValueRemoteConfig read a value on every use: the fetched one once
// activated, the built-in default before that (and for the whole run when nothing could be
// fetched). Integers are read as 64 bits and cut to their low 32.
//
// A persistent singleton created by the bootstrap; it also installs the gameplay layer's
// RemoteConfig service, so the board's tuning values come from here.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include "engine/core/Component.h"
#include "gameplay/RemoteConfig.h"
#include "services/AnalyticsService.h"

namespace kestrune {

class AnalyticsUpload;

struct FireBaseRemoteConfigKey {
    static constexpr const char* kInterstitialAdStartAt = "interstitial_start_at";
    static constexpr const char* kInterstitialDelay = "interstitial_delay";
    static constexpr const char* kCrossPromotion = "cross_promption";
    static constexpr const char* kUsedTileTypeCountMultiplier = "usedTileTypeCountMultiplier";
    static constexpr const char* kUsedTileTypeCountAddition = "usedTileTypeCountAddition";
    static constexpr const char* kDelayBetweenAds = "delayBetweenAds";
    static constexpr const char* kMinGamePlayToShowAds = "minGamePlayToShowAds";
};

enum class DependencyStatus {
    Available,
    UnavailableDisabled,
    UnavailableInvalid,
    UnavailableMissing,
    UnavailablePermission,
    UnavailableUpdaterequired,
    UnavailableUpdating,
    UnavailableOther
};
[[nodiscard]] const char* DependencyStatusName(DependencyStatus status);

class FirebaseInit : public engine::Component {
public:
    using DefaultValue = std::variant<std::int64_t, std::string>;
    using DefaultTable = std::vector<std::pair<std::string, DefaultValue>>;

    static constexpr std::chrono::hours kCacheExpiration{3};

    // ---- static state of the run ----
    static inline std::atomic<bool> isFirebaseInitialized{false};
    static inline std::atomic<bool> isRemoteConfigFetched{false};
    static inline std::atomic<DependencyStatus> dependencyStatus{DependencyStatus::UnavailableOther};
    // The seven keys in their fixed order.
    [[nodiscard]] static const DefaultTable& defaultValues();

    // ---- settings (the bootstrap fills them in) ----
    // The mobile analytics service (events queued by ApplicationController until it is ready).
    std::shared_ptr<AnalyticsService> mobileAnalytics;
    // The engine's own analytics service (every event, at once).
    std::shared_ptr<AnalyticsService> engineAnalytics;
    std::shared_ptr<RemoteConfigService> remoteConfig;
    // Sends the mobile service's files on to the players' events server; none when no server is
    // set. Started with this object, finished at its end after the files are written.
    std::shared_ptr<AnalyticsUpload> analyticsUpload;
    // The dependency check, run on the worker thread. Throwing counts as a check that could not
    // start. Empty: the desktop's, always available.
    std::function<DependencyStatus()> checkDependencies;
    std::chrono::seconds cacheExpiration = kCacheExpiration;
    // The desktop editor's behaviour: defaults only, every read logged.
    bool editorPlatform = false;

    [[nodiscard]] static FirebaseInit* Instance();

    [[nodiscard]] static std::int32_t GetIntValueRemoteConfig(const std::string& key);
    [[nodiscard]] static std::string GetValueRemoteConfig(const std::string& key);
    // Straight to the mobile analytics service (no queue); nothing when there is none.
    static void LogMobileAnalyticsEvent(const std::string& eventName, const AnalyticsParameters* parameters);
    // To the engine's analytics service; nothing when there is none.
    static void LogEngineAnalyticsEvent(const std::string& eventName, const AnalyticsParameters* parameters);

    // The low 32 bits of a 64-bit value, as a signed 32-bit integer.
    [[nodiscard]] static std::int32_t CutTo32Bits(std::int64_t value);
    // The "Share play data" switch, for the running upload (what was logged before is on disk
    // first, so a switch takes effect from this moment on).
    static void SetPlayDataSharing(bool on);
    // Forgets the run's flags (tests and tools that run several engines in one process).
    static void ResetRunState();
    // At the end of a run whose teardown is skipped: waits for the worker and writes out what the
    // analytics services still queue, as the scene's destruction would.
    static void FinishBeforeExit();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    ~FirebaseInit() override;

private:
    // Gameplay's RemoteConfig service: the same reads as the static operations.
    class TuningSource : public RemoteConfig {
    public:
        [[nodiscard]] std::int32_t GetIntValueRemoteConfig(const std::string& key) const override {
            return FirebaseInit::GetIntValueRemoteConfig(key);
        }
    };
    static void StartUp(std::shared_ptr<RemoteConfigService> remote, std::function<DependencyStatus()> check,
                        std::chrono::seconds cacheExpiration, bool editorPlatform);
    void JoinWorker();
    // Writes out what the analytics services queue, then the upload's last round.
    void FinishServices();
    void FlushMobileAnalytics() const;

    std::thread worker_;
    TuningSource tuning_;
};

}  // namespace kestrune
