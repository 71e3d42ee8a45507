// Where the game finds its Assets/ folder: $KESTRUNE_ASSET_ROOT, else the installed place
// (PREFIX/share/kestrune beside PREFIX/bin/kestrune), else the first folder holding Assets/ going
// up from the program's own folder (a build tree inside the source tree), else
// from the working directory, else the working directory itself.
#pragma once

#include <filesystem>

namespace app {

[[nodiscard]] std::filesystem::path FindAssetRoot(const char* argv0);

}  // namespace app
