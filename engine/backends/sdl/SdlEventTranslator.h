// Turns SDL's mouse, touch, wheel, key and text events into the engine's InputEvents (screen
// pixels, y-up). Touch-made mouse events are dropped (the finger events stand for them), finger
// ids become 0, 1, ... in press order, and window coordinates are scaled to the renderer's pixels
// on high-density displays.
#pragma once

#include <cstdint>
#include <map>
#include <optional>

#include "engine/ui/InputState.h"

union SDL_Event;

namespace engine {

class SdlEventTranslator {
public:
    // Window size in points and the renderer's output size in pixels.
    void SetSizes(int windowW, int windowH, int pixelW, int pixelH);
    [[nodiscard]] std::optional<InputEvent> Translate(const SDL_Event& e);
    [[nodiscard]] static Key KeyOf(int sdlKeycode);

private:
    [[nodiscard]] Vec2 FromWindow(float x, float y) const;
    int FingerIndex(std::int64_t finger, bool press, bool release);

    int windowW_ = 1, windowH_ = 1, pixelW_ = 1, pixelH_ = 1;
    std::map<std::int64_t, int> fingers_;
};

}  // namespace engine
