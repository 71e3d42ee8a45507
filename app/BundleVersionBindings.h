// The bridge to the native iOS functions (version, badge count, the store's review sheet).
// This program runs on platforms without that native side, where every function does nothing:
// GetIOSVersion() gives 0, isIOS103AndLater() false, GetVersionInfo() an empty text.
#pragma once

#include <string>

namespace kestrune {

class BundleVersionBindings {
public:
    [[nodiscard]] static std::string GetVersionInfo();
    static void SetBadgeCount(int count);
    [[nodiscard]] static float GetIOSVersion();
    static void DisplayStoreReview();
    [[nodiscard]] static bool isIOS103AndLater();
};

}  // namespace kestrune
