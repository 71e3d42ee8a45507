// The game's version (see GameVersion.h). CMake defines KESTRUNE_VERSION for this file alone, so
// a new version rebuilds one file.
#include "services/GameVersion.h"

namespace kestrune {

const char* GameVersion() { return KESTRUNE_VERSION; }

}  // namespace kestrune
