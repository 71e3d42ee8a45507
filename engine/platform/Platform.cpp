#include "engine/platform/Platform.h"

#include <stdexcept>
#include <string>
#include <typeinfo>

namespace engine {
namespace {
// Checked in every build: a missing service is a setup fault that must say which one, not a
// null reference in a shipped game.
template <typename T>
T& Need(const char* name) {
    T* t = Engine::Current().GetService<T>();
    if (!t) throw std::logic_error(std::string("the platform service ") + name + " is not installed");
    return *t;
}
}  // namespace

SettingsStore& Platform::Settings() { return Need<SettingsStore>("SettingsStore"); }
AudioManager& Platform::Audio() { return Need<AudioManager>("AudioManager"); }
Localization& Platform::Localize() { return Need<Localization>("Localization"); }
UrlOpener& Platform::Urls() { return Need<UrlOpener>("UrlOpener"); }
const DeviceInfo& Platform::Device() { return Need<DeviceInfo>("DeviceInfo"); }

}  // namespace engine
