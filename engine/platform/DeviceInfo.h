// What the game may know of the device: model, name, a unique identifier, OS and version.
#pragma once

#include <string>

namespace engine {

struct DeviceInfo {
    std::string model = "Desktop";
    std::string name = "desktop";
    std::string uniqueIdentifier = "0";
    std::string operatingSystem = "Linux";
    std::string operatingSystemVersion;
    bool isIOS = false;
    bool isAndroid = false;
    bool isMobile() const { return isIOS || isAndroid; }

    // This machine's values; the identifier is the machine id, else a stable fallback.
    [[nodiscard]] static DeviceInfo Desktop();
};

}  // namespace engine
