// The application controller (see ApplicationController.h).
#include "app/ApplicationController.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/PersistentSingleton.h"
#include "engine/platform/Platform.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Input.h"

namespace kestrune {

using Singleton = engine::PersistentSingleton<ApplicationController>;

ApplicationController* ApplicationController::Instance() {
    const bool known = Singleton::Peek() != nullptr;
    ApplicationController* c = Singleton::Instance();
    if (c && !known) c->InitData();
    return c;
}

bool ApplicationController::IsTheInstance() const { return Singleton::Peek() == this; }

void ApplicationController::Awake() {
    if (Singleton::Claim(this)) InitData();
}

void ApplicationController::InitData() { (void)DataManager::Instance(); }

void ApplicationController::Start() {
    if (!IsTheInstance()) return;
    // Safe mode: a tween whose target is gone (a popup destroyed by a scene change) is dropped
    // silently. Every other option stays at its default.
    engine::TweenManager::Of(engine()).SetSafeMode(true);
    StartRoutine(FlushAnalyticsQueue());
    StartRoutine(BackKeyRoutine());
}

void ApplicationController::OnApplicationPause(bool paused) {
    if (!paused || !IsTheInstance()) return;
    (void)DataManager::Save();
}

void ApplicationController::OnApplicationQuit() {
    // The desktop has no guaranteed pause before the window closes; save here too.
    if (IsTheInstance()) (void)DataManager::Save();
}

bool ApplicationController::ClearSave() {
    engine::SettingsStore& settings = engine::Platform::Settings();
    settings.DeleteAll();
    DataManager::ResetToDefault();
    // ResetToDefault stores the fresh record but keeps the store's answer to itself; ask again so
    // that a failed write is never reported as a cleared save.
    if (!settings.Save()) return false;
    engine::Log::Info("Saved data cleared");
    return true;
}

// ---------------------------------------------------------------- back key

void ApplicationController::RegisterBackKeyCallback(engine::Action callback, engine::Component* owner) {
    onKeyBackClicked_.Push(std::move(callback), owner);
}

void ApplicationController::RemoveBackKeyCallback(const engine::Action& callback) {
    (void)onKeyBackClicked_.Remove(callback);
}

void ApplicationController::ClearAllCallback() { onKeyBackClicked_.Clear(); }

engine::Routine ApplicationController::BackKeyRoutine() {
    for (;;) {
        if (canPressButtonEscape && engine::Input::GetKeyUp(engine::Key::Escape) && onKeyBackClicked_.DropStale() > 0) {
            canPressButtonEscape = false;
            const engine::Scene* scene = engine().activeScene();
            (void)onKeyBackClicked_.CallTop(scene ? scene->name() : std::string());
            co_await engine::WaitSecondsRealtime(kBackKeyLockOutSeconds);
            canPressButtonEscape = true;
        }
        co_await engine::NextFrame();
    }
}

// ---------------------------------------------------------------- analytics

void ApplicationController::LogEvent(const std::string& eventName) { LogEvent(eventName, nullptr); }

void ApplicationController::LogEvent(const std::string& eventName, const EventParameters* eventParams) {
    if (analytics.engineAnalytics) analytics.engineAnalytics(eventName, eventParams);
    FirebaseEvent event{eventName, eventParams ? std::optional<EventParameters>(*eventParams) : std::nullopt};
    // While older events still wait, a new one queues behind them so the service hears them in
    // the order they were logged.
    if (cachedFirebaseEvents.empty() && analytics.isMobileAnalyticsReady && analytics.isMobileAnalyticsReady() &&
        analytics.mobileAnalytics) {
        analytics.mobileAnalytics(event);
        return;
    }
    if (cachedFirebaseEvents.size() >= kMaxCachedEvents) {
        cachedFirebaseEvents.pop_front();
        if (droppedEvents_++ == 0)
            engine::Log::Warning(
                "Analytics: the mobile service is not ready and {} events wait; the oldest are dropped",
                kMaxCachedEvents);
    }
    cachedFirebaseEvents.push_back(std::move(event));
}

engine::Routine ApplicationController::FlushAnalyticsQueue() {
    while (!(analytics.isMobileAnalyticsReady && analytics.isMobileAnalyticsReady())) co_await engine::NextFrame();
    co_await engine::WaitSeconds(kFlushDelaySeconds);
    while (!cachedFirebaseEvents.empty()) {
        FirebaseEvent event = std::move(cachedFirebaseEvents.front());
        cachedFirebaseEvents.pop_front();
        if (analytics.mobileAnalytics) analytics.mobileAnalytics(event);
        co_await engine::NextFrame();
    }
}

}  // namespace kestrune
