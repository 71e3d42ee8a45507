// Remote values over HTTP (see HttpRemoteConfig.h).
#include "services/HttpRemoteConfig.h"

#include <chrono>

#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "services/RemoteValueRanges.h"

namespace kestrune {

namespace {

// An answer of values is small; a huge one is garbage.
constexpr std::size_t kMaxAnswerBytes = 1u << 20;

}  // namespace

// Fetches a JSON object of values over HTTP and serves them in two steps. Fetch takes them from
// the cache file while that is fresh and otherwise from the server, then parks them in fetched_;
// Activate moves them to active_, where GetValue looks. So a finished fetch changes nothing for
// readers until Activate is called. mutex_ guards those two maps, and file and network work runs
// outside it.
std::int64_t HttpRemoteConfig::Now() const {
    if (clock) return clock();
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Nothing comes back for an empty path, a failed read, a text ParseCache refuses or a cache
// recorded for another address. A cache that records no address is accepted.
std::optional<HttpRemoteConfig::Cache> HttpRemoteConfig::ReadCache() const {
    if (cacheFile_.empty()) return std::nullopt;
    std::string text;
    if (!engine::ReadRegularFile(cacheFile_, text, 1u << 20).ok()) return std::nullopt;
    std::optional<Cache> cache = ParseCache(text);
    // Another address's values are not this one's, however fresh.
    if (cache && !cache->address.empty() && cache->address != AddressKey(url_)) return std::nullopt;
    return cache;
}

void HttpRemoteConfig::WriteCache(const Cache& cache) const {
    if (cacheFile_.empty()) return;
    std::string error;
    if (!engine::WriteFileAtomically(cacheFile_, CacheText(cache), &error))
        engine::Log::Warning("Remote Config: the fetched values are not cached: {}", error);
}

// True means a 200, or a 304 with a cache to go with it; the body is not looked at here. `why` is
// set only when the result is false.
bool HttpRemoteConfig::Download(const std::optional<Cache>& cache, HttpResponse& answer, std::string& why) {
    HttpRequest request;
    request.url = url_;
    request.timeoutSeconds = timeoutSeconds_;
    request.maxRedirects = 3;
    request.maxAnswerBytes = kMaxAnswerBytes;
    request.cancel = &cancelled_;
    // Validators go out only when a cache supplies them, so a 304 always has values to stand for.
    if (cache && !cache->etag.empty()) request.headers.emplace_back("If-None-Match", cache->etag);
    if (cache && !cache->lastModified.empty()) request.headers.emplace_back("If-Modified-Since", cache->lastModified);
    answer = HttpClient::Send(request);
    if (!answer.answered()) {
        why = answer.error;
        return false;
    }
    // A 304 without a cache brings no values; it falls through to the next test and fails as "the
    // server answered 304".
    if (answer.status == 304 && cache) return true;
    if (answer.status != 200) {
        why = "the server answered " + std::to_string(answer.status);
        return false;
    }
    return true;
}

// Success means there are values to activate, not that the server was reached: a stale cache after
// a failed download counts too. With no address set, fetched_ stays as it was.
RemoteConfigService::FetchStatus HttpRemoteConfig::Fetch(std::chrono::seconds cacheExpiration) {
    std::optional<Cache> cache = ReadCache();
    // The lock is held just for this move, so GetValue does not wait on a download.
    auto keep = [&](std::map<std::string, std::string> values) {
        std::lock_guard lock(mutex_);
        fetched_ = std::move(values);
    };
    if (url_.empty()) {
        engine::Log::Info("Remote Config: no address is set; the built-in defaults apply");
        return FetchStatus::Failure;
    }
    const std::int64_t now = Now();
    if (cache && IsFresh(cache->fetchedAt, now, Lifetime(*cache, cacheExpiration))) {
        keep(cache->values);
        return FetchStatus::Success;
    }
    HttpResponse answer;
    std::string why;
    if (Download(cache, answer, why)) {
        Cache fresh;
        // The time was taken before the request, so a slow download counts towards the age of the
        // values.
        fresh.fetchedAt = now;
        fresh.address = AddressKey(url_);
        fresh.maxAge = MaxAgeOf(answer.Header("cache-control"));
        fresh.etag = answer.Header("etag");
        fresh.lastModified = answer.Header("last-modified");
        // Download lets a 304 through only when there is a cache, so `cache` can be dereferenced
        // in this branch.
        if (answer.status == 304) {
            // Not changed: the cached values are fresh again; validators the 304 left out stay.
            fresh.values = std::move(cache->values);
            if (fresh.etag.empty()) fresh.etag = cache->etag;
            if (fresh.lastModified.empty()) fresh.lastModified = cache->lastModified;
            // The file is written first because keep() moves the values out of `fresh`.
            WriteCache(fresh);
            keep(std::move(fresh.values));
            return FetchStatus::Success;
        }
        if (auto values = ParseValues(answer.body)) {
            RemoteValueRanges::DropOutOfRange(*values, "the server's answer");
            fresh.values = std::move(*values);
            WriteCache(fresh);
            keep(std::move(fresh.values));
            return FetchStatus::Success;
        }
        why = "the answer is not a JSON object of values";
    }
    const std::string host = HostOf(url_);
    if (cache) {
        engine::Log::Warning("Remote Config: could not fetch from {} ({}); the values cached before stay in use", host,
                             why);
        // The file keeps its old fetchedAt, so the next Fetch finds it stale again and asks the
        // server once more.
        keep(std::move(cache->values));
        return FetchStatus::Success;
    }
    engine::Log::Warning("Remote Config: could not fetch from {} ({}); the built-in defaults stay in use", host, why);
    return FetchStatus::Failure;
}

// The reset makes a second call return false until another Fetch succeeds; a moved-from optional
// would still count as holding a value.
bool HttpRemoteConfig::Activate() {
    std::lock_guard lock(mutex_);
    if (!fetched_) return false;
    active_ = std::move(*fetched_);
    fetched_.reset();
    return true;
}

std::optional<std::string> HttpRemoteConfig::GetValue(const std::string& key) const {
    std::lock_guard lock(mutex_);
    auto it = active_.find(key);
    if (it == active_.end()) return std::nullopt;
    return it->second;
}

}  // namespace kestrune
