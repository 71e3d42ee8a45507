// The player's "Share play data" setting: whether the game's events are uploaded (on by default
// where the game can upload, the desktop build). It is kept in the settings store under its own
// key, beside the other settings, so a reset of the progress record leaves it as it was. Turned
// off, the upload sends nothing and drops what waits.
//
// The install id the uploaded rows carry is kept there too: 128 random bits made on first need,
// naming no person or device (a clear-save makes a new one).
#pragma once

#include <string>

namespace kestrune {

struct PlayDataSharing {
    static constexpr const char* kKey = "SharePlayData";
    static constexpr const char* kInstallIdKey = "AnalyticsInstallId";

    // The setting; the default without a settings store.
    [[nodiscard]] static bool IsOn();
    // Stores the setting and tells the running upload at once.
    static void Set(bool on);
    [[nodiscard]] static bool DefaultOn();
    // The install's id, made and stored on first use ("" without a settings store).
    [[nodiscard]] static std::string InstallId();
};

}  // namespace kestrune
