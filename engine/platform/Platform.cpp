#include "engine/platform/Platform.h"

#include <cassert>

namespace engine {
namespace {
template <typename T>
T& Need() {
    T* t = Engine::Current().GetService<T>();
    assert(t && "platform service not installed");
    return *t;
}
}  // namespace

SettingsStore& Platform::Settings() { return Need<SettingsStore>(); }
AudioManager& Platform::Audio() { return Need<AudioManager>(); }
Localization& Platform::Localize() { return Need<Localization>(); }
UrlOpener& Platform::Urls() { return Need<UrlOpener>(); }
const DeviceInfo& Platform::Device() { return Need<DeviceInfo>(); }

}  // namespace engine
