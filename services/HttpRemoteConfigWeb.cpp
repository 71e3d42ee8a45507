// The browser build's HttpRemoteConfig: the page has no libcurl, so no remote values are fetched
// there and the built-in defaults hold (said once in the log). The answer format is read the
// same way, so a later fetch through the browser can reuse it.
#include "services/HttpRemoteConfig.h"

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"

namespace kestrune {

HttpRemoteConfig::HttpRemoteConfig(std::string url, std::filesystem::path cacheFile, double timeoutSeconds)
    : url_(std::move(url)), cacheFile_(std::move(cacheFile)), timeoutSeconds_(timeoutSeconds) {}

std::string HttpRemoteConfig::HostOf(const std::string& url) {
    size_t start = url.find("://");
    start = start == std::string::npos ? 0 : start + 3;
    size_t end = url.find_first_of("/?#", start);
    std::string authority = url.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (size_t at = authority.rfind('@'); at != std::string::npos) authority = authority.substr(at + 1);
    if (size_t colon = authority.rfind(':'); colon != std::string::npos && authority.find(']') == std::string::npos)
        authority = authority.substr(0, colon);
    return authority;
}

std::optional<std::map<std::string, std::string>> HttpRemoteConfig::ParseValues(const std::string& body) {
    nlohmann::json j = nlohmann::json::parse(body, nullptr, false);
    if (j.is_object() && j.contains("entries") && j["entries"].is_object()) j = j["entries"];
    if (!j.is_object()) return std::nullopt;
    std::map<std::string, std::string> values;
    for (auto& [key, v] : j.items()) {
        if (v.is_string()) values[key] = v.get<std::string>();
        else if (v.is_number() || v.is_boolean()) values[key] = v.dump();
        else return std::nullopt;
    }
    return values;
}

RemoteConfigService::FetchStatus HttpRemoteConfig::Fetch(std::chrono::seconds) {
    engine::Log::Info("Remote Config: no HTTP client in the browser build; the built-in values hold");
    return FetchStatus::Failure;
}

bool HttpRemoteConfig::Activate() { return false; }

std::optional<std::string> HttpRemoteConfig::GetValue(const std::string&) const { return std::nullopt; }

}  // namespace kestrune
