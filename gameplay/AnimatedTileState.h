// What a moving tile picture of the slot bar is doing: nothing yet, following its place in the
// bar, flying, or playing its clear animation.
#pragma once

#include <cstdint>

namespace kestrune {

enum class AnimatedTileState : std::int32_t { None = 0, Following = 1, Moving = 2, Match = 3 };

}  // namespace kestrune
