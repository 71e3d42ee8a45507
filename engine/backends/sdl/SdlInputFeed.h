// SDL's own event queue fed into an InputState through the translator, as the window's loop
// does, and events put into that queue: keys, and a virtual game pad that SDL announces and
// reports like a plugged-in one (SDL_JoystickAttachVirtual). Runs without a window: the tests
// that play whole levels by keys and pad drive the real scenes with it.
//
//   SdlInputFeed feed;                  // SDL's events and game-controller subsystems
//   feed.AttachPad();                   // SDL queues SDL_CONTROLLERDEVICEADDED
//   feed.PressPadButton(SDL_CONTROLLER_BUTTON_A);   (as an int: callers do not include SDL)
//   feed.Pump(input);                   // every queued event, translated, posted
#pragma once

#include <string>

#include "engine/backends/sdl/SdlEventTranslator.h"
#include "engine/ui/InputState.h"

namespace engine {

class SdlInputFeed {
public:
    // SDL's names for the pad's buttons, for callers that do not include SDL.
    enum PadButton : int {
        A = 0,
        B = 1,
        X = 2,
        Y = 3,
        Start = 6,
        LeftShoulder = 9,
        DpadUp = 11,
        DpadDown = 12,
        DpadLeft = 13,
        DpadRight = 14
    };
    enum PadAxis : int { LeftX = 0, LeftY = 1 };

    SdlInputFeed();
    ~SdlInputFeed();
    SdlInputFeed(const SdlInputFeed&) = delete;
    SdlInputFeed& operator=(const SdlInputFeed&) = delete;

    // Whether SDL's subsystems started (the reason otherwise).
    [[nodiscard]] bool ready() const { return ready_; }
    [[nodiscard]] const std::string& why() const { return why_; }

    // Key down and up, as SDL_KEYDOWN / SDL_KEYUP of the key's SDL keycode.
    void PushKey(Key key, bool down);
    // A virtual pad with every button and axis of a game controller; false (why()) if refused.
    bool AttachPad();
    void DetachPad();
    void SetPadButton(int button, bool down);
    void SetPadAxis(int axis, int value);
    // Delivers every event SDL has queued; returns how many became input.
    int Pump(InputState& input);

    [[nodiscard]] SdlEventTranslator& translator() { return translator_; }

private:
    bool ready_ = false;
    std::string why_;
    int padDevice_ = -1;
    void* padJoystick_ = nullptr;  // SDL_Joystick of the virtual pad, to set its buttons
    SdlEventTranslator translator_;
};

}  // namespace engine
