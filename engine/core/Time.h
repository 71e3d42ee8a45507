// Frame time as the game sees it. Game time is scaled (time scale 0 stops it); real time is not.
#pragma once

#include <cstdint>

namespace engine {

struct Time {
    double time = 0;      // game seconds since start, scaled
    double realtime = 0;  // real seconds since start
    float deltaTime = 0;  // game seconds of this frame
    float unscaledDeltaTime = 0;
    float timeScale = 1;
    std::int64_t frameCount = 0;
};

}  // namespace engine
