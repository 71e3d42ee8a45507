// The "Share play data" setting and the install id (see PlayDataSharing.h).
#include "services/PlayDataSharing.h"

#include <cstdio>
#include <random>

#include "engine/core/Engine.h"
#include "engine/platform/SettingsStore.h"
#include "services/FirebaseInit.h"
#include "services/HttpClient.h"

namespace kestrune {

namespace {

engine::SettingsStore* Store() {
    engine::Engine* e = engine::Engine::CurrentOrNull();
    return e ? e->GetService<engine::SettingsStore>() : nullptr;
}

}  // namespace

bool PlayDataSharing::DefaultOn() { return HttpClient::Available(); }

bool PlayDataSharing::IsOn() {
    const engine::SettingsStore* s = Store();
    return s ? s->GetInt(kKey, DefaultOn() ? 1 : 0) != 0 : DefaultOn();
}

void PlayDataSharing::Set(bool on) {
    if (engine::SettingsStore* s = Store()) {
        s->SetInt(kKey, on ? 1 : 0);
        (void)s->Save();
    }
    FirebaseInit::SetPlayDataSharing(on);
}

std::string PlayDataSharing::InstallId() {
    engine::SettingsStore* s = Store();
    if (!s) return {};
    std::string id = s->GetString(kInstallIdKey);
    if (id.size() == 32 && id.find_first_not_of("0123456789abcdef") == std::string::npos) return id;
    std::random_device device;
    std::seed_seq seed{device(), device(), device(), device(), device(), device(), device(), device()};
    std::mt19937_64 bits(seed);
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%016llx%016llx", static_cast<unsigned long long>(bits()),
                  static_cast<unsigned long long>(bits()));
    // Stored with the settings' next save (a first start saves at once); not saving here keeps
    // a disk write off the start-up.
    s->SetString(kInstallIdKey, buffer);
    return buffer;
}

}  // namespace kestrune
