// The parts of HttpRemoteConfig that do not fetch, shared by the desktop build (libcurl) and the
// browser build (no HTTP client): the address's host for the log, the answer and cache formats.
#include "services/HttpRemoteConfig.h"

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "services/RemoteValueRanges.h"

namespace kestrune {

using Json = nlohmann::json;

HttpRemoteConfig::HttpRemoteConfig(std::string url, std::filesystem::path cacheFile, double timeoutSeconds)
    : url_(std::move(url)), cacheFile_(std::move(cacheFile)), timeoutSeconds_(UsableTimeout(timeoutSeconds)) {
    if (timeoutSeconds_ != timeoutSeconds)
        engine::Log::Warning("Remote Config: a time-out of {} s is outside {} … {} s; {} s are used", timeoutSeconds,
                             kMinTimeoutSeconds, kMaxTimeoutSeconds, timeoutSeconds_);
}

double HttpRemoteConfig::UsableTimeout(double seconds) {
    return seconds >= kMinTimeoutSeconds && seconds <= kMaxTimeoutSeconds ? seconds : kDefaultTimeoutSeconds;
}

bool HttpRemoteConfig::IsFresh(std::int64_t fetchedAt, std::int64_t now, std::chrono::seconds expiration) {
    // Both within 0 … now, so the difference cannot overflow.
    if (expiration.count() <= 0 || fetchedAt < 0 || fetchedAt > now) return false;
    return now - fetchedAt < expiration.count();
}

std::optional<HttpRemoteConfig::Cache> HttpRemoteConfig::ParseCache(const std::string& text) {
    const Json j = Json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) return std::nullopt;
    const auto at = j.find("fetchedAt");
    const auto values = j.find("values");
    if (at == j.end() || !at->is_number_integer() || values == j.end()) return std::nullopt;
    Cache cache;
    // A time beyond 64 signed bits is no time: stale, like one before the epoch.
    cache.fetchedAt = at->is_number_unsigned() && at->get<std::uint64_t>() > INT64_MAX ? -1 : at->get<std::int64_t>();
    auto parsed = ParseValues(values->dump());
    if (!parsed) return std::nullopt;
    RemoteValueRanges::DropOutOfRange(*parsed, "the cached values");
    cache.values = std::move(*parsed);
    return cache;
}

std::string HttpRemoteConfig::HostOf(const std::string& url) {
    size_t start = url.find("://");
    start = start == std::string::npos ? 0 : start + 3;
    size_t end = url.find_first_of("/?#", start);
    std::string authority = url.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (size_t at = authority.rfind('@'); at != std::string::npos) authority.erase(0, at + 1);
    if (!authority.empty() && authority.front() == '[') {
        const size_t close = authority.find(']');
        return authority.substr(0, close == std::string::npos ? std::string::npos : close + 1);
    }
    if (size_t colon = authority.find(':'); colon != std::string::npos) authority.erase(colon);
    return authority;
}

std::optional<std::map<std::string, std::string>> HttpRemoteConfig::ParseValues(const std::string& body) {
    Json j = Json::parse(body, nullptr, false);
    if (j.is_discarded() || !j.is_object()) return std::nullopt;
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
