// The browser build's HttpRemoteConfig: the page has no libcurl, so no remote values are fetched
// there and the built-in defaults hold (said once in the log).
#include "services/HttpRemoteConfig.h"

#include "engine/core/Log.h"

namespace kestrune {

RemoteConfigService::FetchStatus HttpRemoteConfig::Fetch(std::chrono::seconds) {
    engine::Log::Info("Remote Config: no HTTP client in the browser build; the built-in values hold");
    return FetchStatus::Failure;
}

bool HttpRemoteConfig::Activate() { return false; }

std::optional<std::string> HttpRemoteConfig::GetValue(const std::string&) const { return std::nullopt; }

}  // namespace kestrune
