// Turns SDL's mouse, touch, wheel, key and text events into the engine's InputEvents (screen
// pixels, y-up). Touch-made mouse events are dropped (the finger events stand for them), finger
// ids become 0, 1, ... in press order, and window coordinates are scaled to the renderer's pixels
// on high-density displays.
//
// Game pads (SDL's game-controller API, named from SDL's own mapping database) speak through the
// keys they stand for, so every screen that hears the keyboard hears the pad: the D-pad and the
// left stick are the arrows, A is Enter, B the back key (Escape), X undo (U), Y hint (H), the
// shoulders shuffle (S) and Start pause (P). A pad plugged in while the game runs is opened when
// SDL announces it and closed when it goes.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "engine/ui/InputState.h"

union SDL_Event;

namespace engine {

class SdlEventTranslator {
public:
    // Window size in points and the renderer's output size in pixels.
    void SetSizes(int windowW, int windowH, int pixelW, int pixelH);
    [[nodiscard]] std::optional<InputEvent> Translate(const SDL_Event& e);
    [[nodiscard]] static Key KeyOf(int sdlKeycode);
    // The key a pad button (SDL_GameControllerButton) stands for, or None.
    [[nodiscard]] static Key PadKeyOf(int sdlButton);
    // The pads opened so far, by SDL's instance id, with their names.
    [[nodiscard]] const std::map<std::int32_t, std::string>& pads() const { return padNames_; }
    // Closes the open pads (before SDL's subsystem is shut down).
    void ClosePads();

    SdlEventTranslator() = default;
    ~SdlEventTranslator();
    SdlEventTranslator(const SdlEventTranslator&) = delete;
    SdlEventTranslator& operator=(const SdlEventTranslator&) = delete;

private:
    [[nodiscard]] Vec2 FromWindow(float x, float y) const;
    int FingerIndex(std::int64_t finger, bool press, bool release);
    void OpenPad(int deviceIndex);
    void ClosePad(std::int32_t instance);
    std::optional<InputEvent> StickMoved(std::int32_t instance, int axis, int value);

    int windowW_ = 1, windowH_ = 1, pixelW_ = 1, pixelH_ = 1;
    std::map<std::int64_t, int> fingers_;
    std::map<std::int32_t, void*> pads_;  // instance id -> SDL_GameController
    std::map<std::int32_t, std::string> padNames_;
    // Where each pad's left stick leans, per axis (x, y): -1, 0 or +1.
    std::map<std::int32_t, std::array<int, 2>> lean_;
};

}  // namespace engine
