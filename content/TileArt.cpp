/*
 * Keeps the player's choice in the running engine's settings store and maps a chapter tile path to
 * its high-contrast counterpart. Both setting functions look the store up anew through Store(), so
 * without a running engine reading gives false and writing does nothing. PictureFor works on text
 * alone and consults neither store nor disk.
 */
#include "content/TileArt.h"

#include <cctype>

#include "engine/platform/Platform.h"

namespace kestrune {

namespace {
engine::SettingsStore* Store() {
    engine::Engine* e = engine::Engine::CurrentOrNull();
    return e ? e->GetService<engine::SettingsStore>() : nullptr;
}
}  // namespace

bool TileArt::HighContrast() {
    const engine::SettingsStore* s = Store();
    // Asked for every tile picture a play shows (each tile flying to the bar): no key built.
    static const std::string key = kHighContrastKey;
    return s && s->GetInt(key, 0) != 0;
}

void TileArt::SetHighContrast(bool on) {
    engine::SettingsStore* s = Store();
    if (!s) return;
    s->SetInt(kHighContrastKey, on ? 1 : 0);
    (void)s->Save();
}

std::string TileArt::PictureFor(const std::string& path, bool highContrast) {
    const std::string prefix = kTileFolder;
    if (!highContrast || path.compare(0, prefix.size(), prefix) != 0) return path;
    const size_t slash = path.find('/', prefix.size());
    // Exactly one folder level may follow the prefix: "3/5.png" goes on, "3/old/5.png" is returned
    // unchanged.
    if (slash == std::string::npos || path.find('/', slash + 1) != std::string::npos) return path;
    const std::string name = path.substr(slash + 1);
    // "<n>.png" or "<n>_Cover.png" with 1 <= n <= kHighContrastCount.
    size_t digits = 0;
    while (digits < name.size() && std::isdigit(static_cast<unsigned char>(name[digits]))) ++digits;
    // At most three digits, so std::stoi below cannot overflow.
    if (digits == 0 || digits > 3) return path;
    const std::string rest = name.substr(digits);
    if (rest != ".png" && rest != "_Cover.png") return path;
    const int n = std::stoi(name.substr(0, digits));
    if (n < 1 || n > kHighContrastCount) return path;
    return prefix + kHighContrastFolder + "/" + name;
}

}  // namespace kestrune
