/*
 * Key presses and virtual pad changes are put into SDL's own queue, and Pump drains that queue
 * through the translator into an InputState. Pad changes do nothing until AttachPad has succeeded,
 * and nothing reaches the game before the next Pump.
 */
#include "engine/backends/sdl/SdlInputFeed.h"

#include <SDL2/SDL.h>

namespace engine {
namespace {

SDL_Keycode KeycodeOf(Key key) {
    // The translator's table read backwards: the keys a player uses here are few.
    for (SDL_Keycode k : {SDLK_ESCAPE, SDLK_RETURN, SDLK_SPACE, SDLK_UP, SDLK_DOWN, SDLK_LEFT, SDLK_RIGHT, SDLK_TAB,
                          SDLK_LCTRL, SDLK_LSHIFT})
        if (SdlEventTranslator::KeyOf(k) == key) return k;
    // SDL's letter keycodes are the consecutive ASCII codes, so the range can be counted through.
    for (SDL_Keycode k = SDLK_a; k <= SDLK_z; ++k)
        if (SdlEventTranslator::KeyOf(k) == key) return k;
    return SDLK_UNKNOWN;
}

}  // namespace

SdlInputFeed::SdlInputFeed() {
    ready_ = SDL_InitSubSystem(SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER) == 0;
    if (!ready_) why_ = SDL_GetError();
    // What an earlier user of SDL in this process left queued is not ours.
    if (ready_) SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
}

SdlInputFeed::~SdlInputFeed() {
    // The translator is a member and outlives this body, so its pads are closed here, while the
    // subsystem still runs.
    translator_.ClosePads();
    DetachPad();
    if (ready_) SDL_QuitSubSystem(SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER);
}

void SdlInputFeed::PushKey(Key key, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    // Only the keycode is filled in; scancode, modifiers and repeat stay zero. A key KeycodeOf
    // does not find goes out as SDLK_UNKNOWN.
    e.key.keysym.sym = KeycodeOf(key);
    (void)SDL_PushEvent(&e);
}

bool SdlInputFeed::AttachPad() {
    if (!ready_) return false;
    padDevice_ = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                           SDL_CONTROLLER_BUTTON_MAX, 0);
    if (padDevice_ < 0) {
        why_ = SDL_GetError();
        return false;
    }
    // The pad's own handle sets its buttons; the game opens it again from the device event.
    padJoystick_ = SDL_JoystickOpen(padDevice_);
    return padJoystick_ != nullptr;
}

// Both fields are reset, so the destructor can call this again after an explicit detach.
void SdlInputFeed::DetachPad() {
    if (padJoystick_) SDL_JoystickClose(static_cast<SDL_Joystick*>(padJoystick_));
    padJoystick_ = nullptr;
    if (padDevice_ >= 0) (void)SDL_JoystickDetachVirtual(padDevice_);
    padDevice_ = -1;
}

void SdlInputFeed::SetPadButton(int button, bool down) {
    if (!padJoystick_) return;
    (void)SDL_JoystickSetVirtualButton(static_cast<SDL_Joystick*>(padJoystick_), button, down ? 1 : 0);
    // SDL only stores a virtual button's state when it is set; this update applies it and queues
    // the event.
    SDL_JoystickUpdate();
}

// SDL's axis range is -32768 to 32767, and the value is cast to 16 bits without clamping.
void SdlInputFeed::SetPadAxis(int axis, int value) {
    if (!padJoystick_) return;
    (void)SDL_JoystickSetVirtualAxis(static_cast<SDL_Joystick*>(padJoystick_), axis, static_cast<Sint16>(value));
    SDL_JoystickUpdate();
}

int SdlInputFeed::Pump(InputState& input) {
    if (!ready_) return 0;
    SDL_PumpEvents();
    int n = 0;
    SDL_Event e;
    while (SDL_PollEvent(&e) == 1)
        if (auto ev = translator_.Translate(e)) {
            input.Post(std::move(*ev));
            ++n;
        }
    // Counts posted input, not events taken: three queued events of which one translates to
    // nothing give 2.
    return n;
}

}  // namespace engine
