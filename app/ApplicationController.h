// The application-wide controller, one per run (the persistent singleton rule): it starts the
// tween manager in safe mode on its first frame, saves the player data when the program goes to
// the background (window minimised or unfocused) and when it quits, wipes every saved value on
// request (ClearSave), hosts the analytics event queue, and watches the back key for its own
// application-level callback stack (no screen registers there; the screens use
// PressBackKeyController).
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "data/DataManager.h"
#include "engine/core/Callback.h"
#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "ui/BackKeyStack.h"

namespace kestrune {

class ApplicationController : public engine::Component {
public:
    static constexpr float kBackKeyLockOutSeconds = 0.2f;
    // The queue is sent this long after the mobile analytics service is ready.
    static constexpr float kFlushDelaySeconds = 1.f;
    // Events kept for the mobile analytics service while it is not ready (it may never be, in a
    // run whose dependency check failed): beyond this the oldest are dropped.
    static constexpr std::size_t kMaxCachedEvents = 1000;

    // Parameter names with their values as text, in the order given.
    using EventParameters = std::vector<std::pair<std::string, std::string>>;
    struct FirebaseEvent {
        std::string eventName;
        std::optional<EventParameters> parameters;  // empty: an event without parameters
    };
    // What the analytics services plug in. Until they do, events wait in the queue.
    struct AnalyticsHooks {
        // The engine's own analytics: every event, at once.
        std::function<void(const std::string& eventName, const EventParameters* parameters)> engineAnalytics;
        // Whether the mobile analytics service is initialised (goes true once, never back).
        std::function<bool()> isMobileAnalyticsReady;
        std::function<void(const FirebaseEvent& event)> mobileAnalytics;
    };

    std::deque<FirebaseEvent> cachedFirebaseEvents;
    AnalyticsHooks analytics;
    // False for 0.2 s of real time after a handled back key.
    bool canPressButtonEscape = true;

    // The controller; with none known, one found in the loaded scenes becomes it.
    [[nodiscard]] static ApplicationController* Instance();

    // The player data of this run (loaded on first use). Read through here rather than kept:
    // ClearSave replaces the record.
    [[nodiscard]] static DataManager& dataManager() { return DataManager::Instance(); }
    // Loads the player data now if it is not loaded yet.
    void InitData();

    void RegisterBackKeyCallback(engine::Action callback, engine::Component* owner = nullptr);
    void RemoveBackKeyCallback(const engine::Action& callback);
    void ClearAllCallback();
    [[nodiscard]] const BackKeyStack& onKeyBackClicked() const { return onKeyBackClicked_; }

    // Deletes every key of the settings store, then stores a fresh player record (which the
    // record in memory becomes). Running objects are left alone. Needs no controller, so the
    // command line can use it before any scene opens. Returns false (logged by the store) when
    // the wiped store could not be written.
    static bool ClearSave();

    void LogEvent(const std::string& eventName);
    void LogEvent(const std::string& eventName, const EventParameters* eventParams);

    void Awake() override;
    void Start() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;

private:
    [[nodiscard]] bool IsTheInstance() const;
    engine::Routine BackKeyRoutine();
    engine::Routine FlushAnalyticsQueue();

    BackKeyStack onKeyBackClicked_;
    std::uint64_t droppedEvents_ = 0;
};

}  // namespace kestrune
