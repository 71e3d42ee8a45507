// Analytics events as gameplay sends them ("gamestartchapter{0}_level{1}",
// "gameendchapter{0}_level{1}"). The application shell installs its event logging as the engine
// service AnalyticsLog; until it does (tests, tools, a bare engine), events go to the built-in
// in-memory log so none is lost silently.
#pragma once

#include <string>
#include <vector>

namespace kestrune {

class MemoryAnalyticsLog;

class AnalyticsLog {
public:
    static constexpr const char* kGameStartEvent = "gamestartchapter{0}_level{1}";
    static constexpr const char* kGameEndEvent = "gameendchapter{0}_level{1}";

    virtual ~AnalyticsLog() = default;
    virtual void LogEvent(const std::string& eventName) = 0;

    // Sends to the installed service, or to the built-in log.
    static void Send(const std::string& eventName);
    // The built-in log used when no service is installed.
    [[nodiscard]] static MemoryAnalyticsLog& BuiltIn();
};

// Keeps every event name in order; the built-in default and the tests' recorder.
class MemoryAnalyticsLog : public AnalyticsLog {
public:
    void LogEvent(const std::string& eventName) override { events.push_back(eventName); }
    std::vector<std::string> events;
};

}  // namespace kestrune
