// The desktop's remote configuration service: values fetched over HTTP(S) with libcurl from the
// address in the product settings, as one JSON object of keys and values
// ({"delayBetweenAds": 90, "cross_promption": "{}"}; an {"entries": {...}} wrapper is accepted
// too). A good answer is cached in the data directory with its time; a fetch within the cache
// expiration uses the cache without asking the server.
//
// A server that is down, slower than the time-out, or answers anything but a JSON object of
// values leaves the last good cache (when there is one) or the defaults in use, and logs one
// line naming the server's host only: the address may carry an access key, so it is never
// written out whole. Values outside their range (RemoteValueRanges) are dropped from an answer
// before it is cached, and from a cache as it is read. The time-out always holds: one outside
// kMinTimeoutSeconds … kMaxTimeoutSeconds (0, negative, not a number) is replaced by the
// default, so a server that accepts and never answers cannot hold the fetch for the run.
#pragma once

#include <atomic>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "services/AnalyticsService.h"

namespace kestrune {

class HttpRemoteConfig : public RemoteConfigService {
public:
    static constexpr double kDefaultTimeoutSeconds = 3;
    static constexpr double kMinTimeoutSeconds = 0.1;
    static constexpr double kMaxTimeoutSeconds = 60;

    struct Cache {
        std::int64_t fetchedAt = 0;  // seconds since the epoch
        std::map<std::string, std::string> values;
    };

    HttpRemoteConfig(std::string url, std::filesystem::path cacheFile, double timeoutSeconds);

    FetchStatus Fetch(std::chrono::seconds cacheExpiration) override;
    bool Activate() override;
    [[nodiscard]] std::optional<std::string> GetValue(const std::string& key) const override;
    void Cancel() override { cancelled_ = true; }

    // The values of an answer: a JSON object of numbers, texts and booleans (as text); empty when
    // the answer is not one.
    [[nodiscard]] static std::optional<std::map<std::string, std::string>> ParseValues(const std::string& body);
    // The host of an address, without user, password, port, path or query ("" when none).
    [[nodiscard]] static std::string HostOf(const std::string& url);
    // A cache file's text: {"fetchedAt": <seconds>, "values": {...}}, the values out of range
    // dropped (and logged); nothing when the text is not such a file.
    [[nodiscard]] static std::optional<Cache> ParseCache(const std::string& text);
    // A cache fetched at `fetchedAt` is still fresh at `now`: not older than `expiration`, and
    // not from the future (a clock set back, a backup restored) nor from before the epoch.
    [[nodiscard]] static bool IsFresh(std::int64_t fetchedAt, std::int64_t now, std::chrono::seconds expiration);
    // The time-out a fetch uses for the one asked for: kDefaultTimeoutSeconds when that is out of range.
    [[nodiscard]] static double UsableTimeout(double seconds);
    [[nodiscard]] double timeoutSeconds() const { return timeoutSeconds_; }

private:
    [[nodiscard]] std::optional<Cache> ReadCache() const;
    void WriteCache(const Cache& cache) const;
    // The answer's body, or the reason it could not be had.
    [[nodiscard]] bool Download(std::string& body, std::string& why);

    std::string url_;
    std::filesystem::path cacheFile_;
    double timeoutSeconds_;
    std::atomic<bool> cancelled_{false};
    mutable std::mutex mutex_;
    std::optional<std::map<std::string, std::string>> fetched_;
    std::map<std::string, std::string> active_;
};

}  // namespace kestrune
