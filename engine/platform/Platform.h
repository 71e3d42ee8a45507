// Where the game finds the platform services of the running engine. The program (SDL or
// headless) and the test harness install them; a missing service is a programmer error in the
// program's set-up, except the optional ones (which may be null).
#pragma once

#include "engine/core/Engine.h"
#include "engine/platform/AudioManager.h"
#include "engine/platform/DeviceInfo.h"
#include "engine/platform/Localization.h"
#include "engine/platform/SettingsStore.h"
#include "engine/platform/UrlOpener.h"

namespace engine {

struct Platform {
    [[nodiscard]] static SettingsStore& Settings();
    [[nodiscard]] static AudioManager& Audio();
    [[nodiscard]] static Localization& Localize();
    [[nodiscard]] static UrlOpener& Urls();
    [[nodiscard]] static const DeviceInfo& Device();
};

}  // namespace engine
