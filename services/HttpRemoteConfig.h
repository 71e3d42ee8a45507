// The desktop's remote configuration service: values fetched over HTTP(S) from the address in
// the product settings, as one JSON object of keys and values ({"delayBetweenAds": 90,
// "cross_promption": "{}"}; an {"entries": {...}} wrapper is accepted too), through the game's
// HttpClient (its User-Agent, the environment's CA file, redirects followed but never from https
// to http).
//
// It behaves as a good client of a CDN: a good answer is cached with its time, its validators
// (ETag, Last-Modified) and its Cache-Control max-age, in a file of the address's own
// (CacheFileFor: a changed address never gets another's values); a fetch within the answer's
// max-age (bounded to kMinMaxAgeSeconds … kMaxMaxAgeSeconds), or within the caller's expiration
// when the answer named none, uses the cache without asking; a later one asks with
// If-None-Match / If-Modified-Since, and a 304 keeps the cached values as fresh ones.
//
// A server that is down, slower than the time-out, or answers anything but a JSON object of
// values leaves the last good cache (when there is one) or the defaults in use, and logs one
// line naming the server's host only: the address may carry an access key, so it is never
// written out whole (the cache records a hash of it, not the address). Values outside their
// range (RemoteValueRanges) are dropped from an answer before it is cached, and from a cache as
// it is read. The time-out always holds: one outside kMinTimeoutSeconds … kMaxTimeoutSeconds
// (0, negative, not a number) is replaced by the default, so a server that accepts and never
// answers cannot hold the fetch for the run.
#pragma once

#include <atomic>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "services/AnalyticsService.h"
#include "services/HttpClient.h"

namespace kestrune {

class HttpRemoteConfig : public RemoteConfigService {
public:
    static constexpr double kDefaultTimeoutSeconds = 3;
    static constexpr double kMinTimeoutSeconds = 0.1;
    static constexpr double kMaxTimeoutSeconds = 60;

    static constexpr std::int64_t kMinMaxAgeSeconds = 60;
    static constexpr std::int64_t kMaxMaxAgeSeconds = 24 * 3600;

    struct Cache {
        std::int64_t fetchedAt = 0;  // seconds since the epoch
        std::map<std::string, std::string> values;
        std::string address;  // AddressKey of where it came from; "" in a cache of an older game
        std::string etag;     // the answer's validators, sent back when the cache is stale
        std::string lastModified;
        std::int64_t maxAge = -1;  // the answer's Cache-Control max-age, seconds; -1: it named none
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
    // A cache file's text: {"fetchedAt": <seconds>, "values": {...}} with, when known,
    // "address", "etag", "lastModified" and "maxAge"; the values out of range dropped (and
    // logged); nothing when the text is not such a file (a field of the wrong type is left out).
    [[nodiscard]] static std::optional<Cache> ParseCache(const std::string& text);
    [[nodiscard]] static std::string CacheText(const Cache& cache);
    // "remote-config-<AddressKey>.json" in `folder`.
    [[nodiscard]] static std::filesystem::path CacheFileFor(const std::filesystem::path& folder,
                                                            const std::string& url);
    // 16 hex digits of a hash of the address.
    [[nodiscard]] static std::string AddressKey(const std::string& url);
    // The max-age of a Cache-Control header in seconds ("no-cache" and "no-store" are 0); -1
    // when it names none.
    [[nodiscard]] static std::int64_t MaxAgeOf(const std::string& cacheControl);
    // How long a cache is fresh: its max-age within the bounds, else `fixed`.
    [[nodiscard]] static std::chrono::seconds Lifetime(const Cache& cache, std::chrono::seconds fixed);
    // A cache fetched at `fetchedAt` is still fresh at `now`: not older than `expiration`, and
    // not from the future (a clock set back, a backup restored) nor from before the epoch.
    [[nodiscard]] static bool IsFresh(std::int64_t fetchedAt, std::int64_t now, std::chrono::seconds expiration);
    // The time-out a fetch uses for the one asked for: kDefaultTimeoutSeconds when that is out of range.
    [[nodiscard]] static double UsableTimeout(double seconds);
    [[nodiscard]] double timeoutSeconds() const { return timeoutSeconds_; }

    // Seconds since the epoch; the system's clock when empty (tests move their own).
    std::function<std::int64_t()> clock;

private:
    [[nodiscard]] std::optional<Cache> ReadCache() const;
    void WriteCache(const Cache& cache) const;
    // The server's answer, 200 or (when `cache` has validators) 304, or the reason there is none.
    [[nodiscard]] bool Download(const std::optional<Cache>& cache, HttpResponse& answer, std::string& why);
    [[nodiscard]] std::int64_t Now() const;

    std::string url_;
    std::filesystem::path cacheFile_;
    double timeoutSeconds_;
    std::atomic<bool> cancelled_{false};
    mutable std::mutex mutex_;
    std::optional<std::map<std::string, std::string>> fetched_;
    std::map<std::string, std::string> active_;
};

}  // namespace kestrune
