// What the analytics and remote configuration services look like to the game: small interfaces
// of our own. Desktop implementations: JsonLinesAnalytics (one JSON-lines file per service in
// the data directory) and HttpRemoteConfig (values fetched over HTTP, cached on disk).
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kestrune {

// Parameter names with their values as text, in the order given.
using AnalyticsParameters = std::vector<std::pair<std::string, std::string>>;

// A number as an analytics parameter's text: shortest form that reads back the same (0.25, 3).
[[nodiscard]] std::string AnalyticsNumber(double value);

class AnalyticsService {
public:
    virtual ~AnalyticsService() = default;
    // Main thread. `parameters` may be null (an event without parameters).
    virtual void LogEvent(const std::string& eventName, const AnalyticsParameters* parameters) = 0;
};

// Keeps every event in memory: the services of a run without a data directory (tests, tools).
class MemoryAnalyticsService : public AnalyticsService {
public:
    struct Entry {
        std::string name;
        std::optional<AnalyticsParameters> parameters;
    };
    void LogEvent(const std::string& eventName, const AnalyticsParameters* parameters) override {
        events.push_back({eventName, parameters ? std::optional<AnalyticsParameters>(*parameters) : std::nullopt});
    }
    std::vector<Entry> events;
};

// A remote configuration service. Fetch and Activate run on the services' worker thread;
// GetValue may be called from the main thread at any time.
class RemoteConfigService {
public:
    enum class FetchStatus { Success, Failure, Pending };

    virtual ~RemoteConfigService() = default;
    // Fetches values unless the last fetch is younger than `cacheExpiration`.
    virtual FetchStatus Fetch(std::chrono::seconds cacheExpiration) = 0;
    // Makes the fetched values the active ones. Returns false when there was nothing to activate.
    virtual bool Activate() = 0;
    // The active value of `key` as text; empty when no active value has it.
    [[nodiscard]] virtual std::optional<std::string> GetValue(const std::string& key) const = 0;
    // Asks a fetch under way to give up (the program is ending).
    virtual void Cancel() {}
};

}  // namespace kestrune
