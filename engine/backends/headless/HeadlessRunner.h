// Runs the real main loop without a window: fixed 1/60 s steps, no rendering, no sound device.
// Used by `kestrune --headless`, bots and benchmarks.
#pragma once

#include <cstdint>

#include "engine/core/Engine.h"

namespace engine {

class HeadlessRunner {
public:
    static constexpr double kDt = 1.0 / 60.0;
    // Runs `frames` frames (or until the engine is asked to quit when frames < 0).
    // Returns the number of frames run.
    static std::int64_t Run(Engine& engine, std::int64_t frames);
};

}  // namespace engine
