// Remote tuning integers as gameplay reads them. The services layer installs the real source
// (fetched values with the built-in defaults behind them) as the engine service RemoteConfig;
// until it does, or in tests and tools, the built-in defaults answer. Read on every use, so a
// value fetched mid-run applies to the next level.
#pragma once

#include <cstdint>
#include <string>

namespace kestrune {

class RemoteConfig {
public:
    static constexpr const char* kUsedTileTypeCountMultiplier = "usedTileTypeCountMultiplier";
    static constexpr const char* kUsedTileTypeCountAddition = "usedTileTypeCountAddition";

    virtual ~RemoteConfig() = default;
    [[nodiscard]] virtual std::int32_t GetIntValueRemoteConfig(const std::string& key) const = 0;

    // The installed service's value, or the built-in default when none is installed.
    [[nodiscard]] static std::int32_t GetIntValue(const std::string& key);
    // The built-in default of an integer key; 0 (and a warning) for a key that has none.
    [[nodiscard]] static std::int32_t BuiltInDefault(const std::string& key);
};

}  // namespace kestrune
