// The desktop's remote configuration service: values fetched over HTTP(S) with libcurl from the
// address in the product settings, as one JSON object of keys and values
// ({"delayBetweenAds": 90, "cross_promption": "{}"}; an {"entries": {...}} wrapper is accepted
// too). A good answer is cached in the data directory with its time; a fetch within the cache
// expiration uses the cache without asking the server.
//
// A server that is down, slower than the time-out, or answers anything but a JSON object of
// values leaves the last good cache (when there is one) or the defaults in use, and logs one
// line naming the server's host only: the address may carry an access key, so it is never
// written out whole.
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

private:
    struct Cache {
        std::int64_t fetchedAt = 0;  // seconds since the epoch
        std::map<std::string, std::string> values;
    };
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
