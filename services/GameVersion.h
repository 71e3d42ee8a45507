// The game's version, the one CMake's project() names: the HTTP clients send it in their
// User-Agent and every uploaded analytics row carries it.
#pragma once

namespace kestrune {

[[nodiscard]] const char* GameVersion();

}  // namespace kestrune
