// Routing of analytics events to the installed service or the built-in log.
#include "gameplay/AnalyticsLog.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace kestrune {

MemoryAnalyticsLog& AnalyticsLog::BuiltIn() {
    // The in-memory event log of the run, named here so that its one owner is plain to see.
    static MemoryAnalyticsLog log;
    return log;
}

void AnalyticsLog::Send(const std::string& eventName) {
    engine::Log::Debug("Analytics event {}", eventName);
    if (engine::Engine* e = engine::Engine::CurrentOrNull())
        if (AnalyticsLog* service = e->GetService<AnalyticsLog>()) {
            service->LogEvent(eventName);
            return;
        }
    BuiltIn().LogEvent(eventName);
}

}  // namespace kestrune
