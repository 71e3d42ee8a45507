// Built-in defaults of the integer remote keys, and the lookup through the engine service.
#include "gameplay/RemoteConfig.h"

#include <array>
#include <string_view>
#include <utility>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace kestrune {
namespace {

// A new integer key needs its own row here and a larger array size: with the size left at 6, a
// seventh row does not compile.
constexpr std::array<std::pair<std::string_view, std::int32_t>, 6> kDefaults{{
    {"interstitial_start_at", 5},
    {"interstitial_delay", 60},
    {RemoteConfig::kUsedTileTypeCountMultiplier, 1},
    {RemoteConfig::kUsedTileTypeCountAddition, 0},
    {"delayBetweenAds", 120},
    {"minGamePlayToShowAds", 4},
}};

}  // namespace

// A linear search by exact, case-sensitive name.
std::int32_t RemoteConfig::BuiltInDefault(const std::string& key) {
    for (const auto& [name, value] : kDefaults)
        if (name == key) return value;
    engine::Log::Warning("Remote Config: no built-in default for the integer key \"{}\"; using 0", key);
    return 0;
}

std::int32_t RemoteConfig::GetIntValue(const std::string& key) {
    // With no engine running, or an engine without this service, control falls through to the
    // table. An installed source's answer is returned as it is, without a comparison with the
    // table.
    if (engine::Engine* e = engine::Engine::CurrentOrNull())
        if (const RemoteConfig* source = e->GetService<RemoteConfig>()) return source->GetIntValueRemoteConfig(key);
    return BuiltInDefault(key);
}

}  // namespace kestrune
