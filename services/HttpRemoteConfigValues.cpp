// The parts of HttpRemoteConfig that do not fetch, shared by the desktop build and the browser
// build (no HTTP client): the address's host for the log, the answer and cache formats, the
// cache's lifetime.
#include "services/HttpRemoteConfig.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "engine/core/Log.h"
#include "services/RemoteValueRanges.h"

namespace kestrune {

using Json = nlohmann::json;

// Holds the rules for reading, writing and ageing remote values, mostly as static functions that
// need no object. ParseCache and CacheText are the two directions of the cache format, and
// ParseCache sends its values through ParseValues, so a cache and a server's answer meet the same
// rules. MaxAgeOf supplies the number a cache stores, Lifetime turns it into a duration and
// IsFresh judges the cache's age by that. The constructor replaces an unusable time-out and logs
// it; a NaN is reported too, since it compares unequal to everything.
HttpRemoteConfig::HttpRemoteConfig(std::string url, std::filesystem::path cacheFile, double timeoutSeconds)
    : url_(std::move(url)), cacheFile_(std::move(cacheFile)), timeoutSeconds_(UsableTimeout(timeoutSeconds)) {
    if (timeoutSeconds_ != timeoutSeconds)
        engine::Log::Warning("Remote Config: a time-out of {} s is outside {} … {} s; {} s are used", timeoutSeconds,
                             kMinTimeoutSeconds, kMaxTimeoutSeconds, timeoutSeconds_);
}

// Out of range means the default, not the nearest bound: 90 gives 3, not 60. A NaN fails both
// comparisons and gives 3 as well.
double HttpRemoteConfig::UsableTimeout(double seconds) {
    return seconds >= kMinTimeoutSeconds && seconds <= kMaxTimeoutSeconds ? seconds : kDefaultTimeoutSeconds;
}

// Fetched at 1000 with an expiration of 60, a cache is fresh at 1059 and stale at 1060. An
// expiration of zero or less makes it stale at once.
bool HttpRemoteConfig::IsFresh(std::int64_t fetchedAt, std::int64_t now, std::chrono::seconds expiration) {
    // Both within 0 … now, so the difference cannot overflow.
    if (expiration.count() <= 0 || fetchedAt < 0 || fetchedAt > now) return false;
    return now - fetchedAt < expiration.count();
}

std::optional<HttpRemoteConfig::Cache> HttpRemoteConfig::ParseCache(const std::string& text) {
    // With exceptions turned off, broken text yields a discarded value, which the next line turns
    // into "no cache".
    const Json j = Json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) return std::nullopt;
    const auto at = j.find("fetchedAt");
    const auto values = j.find("values");
    // Both fields are required, and the time must be an integer: 12.5 or "12" refuses the whole
    // file.
    if (at == j.end() || !at->is_number_integer() || values == j.end()) return std::nullopt;
    Cache cache;
    // A time beyond 64 signed bits is no time: stale, like one before the epoch.
    cache.fetchedAt = at->is_number_unsigned() && at->get<std::uint64_t>() > INT64_MAX ? -1 : at->get<std::int64_t>();
    // Going back through text lets ParseValues do the checking; one nested value refuses the
    // cache.
    auto parsed = ParseValues(values->dump());
    if (!parsed) return std::nullopt;
    RemoteValueRanges::DropOutOfRange(*parsed, "the cached values");
    cache.values = std::move(*parsed);
    // A missing or mistyped field leaves the member at its default, the empty text.
    auto text_of = [&j](const char* key, std::string& into) {
        if (const auto it = j.find(key); it != j.end() && it->is_string()) into = it->get<std::string>();
    };
    text_of("address", cache.address);
    text_of("etag", cache.etag);
    text_of("lastModified", cache.lastModified);
    // A max-age that is not a whole number of seconds from 0 to 2^63-1 is as none given.
    if (const auto it = j.find("maxAge");
        it != j.end() && it->is_number_unsigned() && it->get<std::uint64_t>() <= INT64_MAX)
        cache.maxAge = it->get<std::int64_t>();
    return cache;
}

// Fields left out here read back as their defaults in ParseCache, so absent and unknown are the
// same thing.
std::string HttpRemoteConfig::CacheText(const Cache& cache) {
    Json j = {{"fetchedAt", cache.fetchedAt}, {"values", cache.values}};
    if (!cache.address.empty()) j["address"] = cache.address;
    if (!cache.etag.empty()) j["etag"] = cache.etag;
    if (!cache.lastModified.empty()) j["lastModified"] = cache.lastModified;
    if (cache.maxAge >= 0) j["maxAge"] = cache.maxAge;
    // Header texts come from the server and may not be valid UTF-8; `replace` substitutes the bad
    // bytes where dump would otherwise throw.
    return j.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

// The key names the cache file and is compared in ReadCache, so a change to this calculation
// orphans the caches already written.
std::string HttpRemoteConfig::AddressKey(const std::string& url) {
    std::uint64_t h = 1469598103934665603ull;  // FNV-1a: the same key in every build and run
    for (const char c : url) {
        // Without the cast, a byte above 127 would be sign-extended where char is signed and give
        // a different key there.
        h ^= static_cast<unsigned char>(c);
        h *= 1099511628211ull;
    }
    // Sixteen zero-padded digits and the terminating NUL.
    char key[17];
    std::snprintf(key, sizeof key, "%016llx", static_cast<unsigned long long>(h));
    return key;
}

std::filesystem::path HttpRemoteConfig::CacheFileFor(const std::filesystem::path& folder, const std::string& url) {
    return folder / ("remote-config-" + AddressKey(url) + ".json");
}

// "public, Max-Age=300" gives 300. The scan continues after a max-age is found, because a later
// no-cache or no-store still turns the result into 0; of several valid max-ages the first counts.
std::int64_t HttpRemoteConfig::MaxAgeOf(const std::string& cacheControl) {
    std::int64_t found = -1;
    size_t start = 0;
    while (start <= cacheControl.size()) {
        size_t end = cacheControl.find(',', start);
        if (end == std::string::npos) end = cacheControl.size();
        std::string directive = cacheControl.substr(start, end - start);
        // Advanced before any `continue`, so an empty directive cannot stall the loop. After the
        // last one, start is size + 1 and the loop ends.
        start = end + 1;
        const size_t first = directive.find_first_not_of(" \t");
        if (first == std::string::npos) continue;
        directive = directive.substr(first, directive.find_last_not_of(" \t") - first + 1);
        for (char& c : directive) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (directive == "no-cache" || directive == "no-store") return 0;
        // Only a match at position 0 counts, so "s-maxage=10" is passed over.
        if (found >= 0 || directive.rfind("max-age=", 0) != 0) continue;
        std::string number = directive.substr(8);
        if (number.size() >= 2 && number.front() == '"' && number.back() == '"')
            number = number.substr(1, number.size() - 2);
        // A sign, a fraction or a stray letter disqualifies this directive, and a later one may
        // still count.
        if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos) continue;
        // Beyond any bound is the upper bound; no need to read all the digits.
        found = number.size() > 12 ? kMaxMaxAgeSeconds : std::stoll(number);
    }
    return found;
}

// A max-age of 0 still gives 60 seconds, and 100000 gives 86400. `fixed` is passed on without
// bounds.
std::chrono::seconds HttpRemoteConfig::Lifetime(const Cache& cache, std::chrono::seconds fixed) {
    if (cache.maxAge < 0) return fixed;
    return std::chrono::seconds(std::clamp(cache.maxAge, kMinMaxAgeSeconds, kMaxMaxAgeSeconds));
}

std::string HttpRemoteConfig::HostOf(const std::string& url) { return HttpClient::HostOf(url); }

// {"a": 90, "b": true} becomes "90" and "true". It is all or nothing: one null, list or object
// refuses the answer. An empty object is a valid answer with no values.
std::optional<std::map<std::string, std::string>> HttpRemoteConfig::ParseValues(const std::string& body) {
    Json j = Json::parse(body, nullptr, false);
    if (j.is_discarded() || !j.is_object()) return std::nullopt;
    // Unwrapped only when "entries" is the sole key and holds an object; otherwise it is treated
    // as an ordinary key.
    if (j.size() == 1 && j.contains("entries") && j["entries"].is_object()) j = j["entries"];
    std::map<std::string, std::string> values;
    for (const auto& [key, v] : j.items()) {
        if (v.is_string()) values[key] = v.get<std::string>();
        else if (v.is_number()) values[key] = v.dump();
        else if (v.is_boolean()) values[key] = v.get<bool>() ? "true" : "false";
        else return std::nullopt;  // nested objects or lists: not an answer of values
    }
    return values;
}

}  // namespace kestrune
