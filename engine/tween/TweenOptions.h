// Small settings shared by tweens, sequences and paths.
#pragma once

#include <cstdint>

namespace engine {

// Which clock drives a tween: game time stops at time scale 0, real time does not (popups that
// must animate while the game is paused run on real time).
enum class UpdateTime : std::uint8_t { Game, Real };

// How a looping tween starts its next round: from the start again, or back the way it came.
enum class LoopType : std::uint8_t { Restart, Yoyo };

// Straight segments between the points, or a smooth curve through them.
enum class PathType : std::uint8_t { Linear, CatmullRom };

}  // namespace engine
