/*
 * Turns SDL events into the engine's input events, at most one for each. Translate is the way in:
 * keyboard keys, pad buttons and the left stick all come out as key events, mouse and fingers as
 * pointer events in pixels counted from the bottom left. Between calls it remembers the open pads,
 * which way each stick leans and which index each finger holds, so events must be passed in the
 * order SDL gives them. Mouse positions are scaled by the sizes last given to SetSizes, which must
 * follow the window.
 */
#include "engine/backends/sdl/SdlEventTranslator.h"

#include <SDL2/SDL.h>

#include "engine/core/Log.h"

namespace engine {
namespace {
// The stick leans once past half way and is back once inside a third: no flutter at the edge.
constexpr int kLeanIn = 16384, kLeanOut = 10923;
}  // namespace

// Closes pads through SDL, so it must run before SDL's game controller part is shut down.
SdlEventTranslator::~SdlEventTranslator() { ClosePads(); }

void SdlEventTranslator::ClosePads() {
    for (auto& [id, pad] : pads_) SDL_GameControllerClose(static_cast<SDL_GameController*>(pad));
    pads_.clear();
    padNames_.clear();
    lean_.clear();
}

void SdlEventTranslator::OpenPad(int deviceIndex) {
    if (!SDL_IsGameController(deviceIndex)) return;
    SDL_GameController* pad = SDL_GameControllerOpen(deviceIndex);
    if (!pad) {
        Log::Warning("A game pad could not be opened: {}", SDL_GetError());
        return;
    }
    // The device index shifts as pads come and go. The instance id stays with a pad while it is
    // connected and is what its later events carry, so the maps are keyed by it.
    const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
    // SDL counts the opens of a device, so closing here only takes back the second open; the pad
    // already in pads_ stays usable.
    if (pads_.count(id)) {
        SDL_GameControllerClose(pad);  // announced twice (at start and as plugged in): one is enough
        return;
    }
    const char* name = SDL_GameControllerName(pad);
    pads_[id] = pad;
    padNames_[id] = name ? name : "game pad";
    Log::Info("Game pad connected: {}", padNames_[id]);
}

// Takes the instance id, while OpenPad takes a device index: SDL's removed and added events carry
// different numbers in the same field. A pad that was never opened is passed over.
void SdlEventTranslator::ClosePad(std::int32_t instance) {
    auto it = pads_.find(instance);
    if (it == pads_.end()) return;
    Log::Info("Game pad disconnected: {}", padNames_[instance]);
    SDL_GameControllerClose(static_cast<SDL_GameController*>(it->second));
    pads_.erase(it);
    padNames_.erase(instance);
    lean_.erase(instance);
}

// Pad buttons become the keys a keyboard would send, so the engine needs no separate pad events.
// Buttons not listed give None, which Translate drops.
Key SdlEventTranslator::PadKeyOf(int button) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_DPAD_UP: return Key::UpArrow;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return Key::DownArrow;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return Key::LeftArrow;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return Key::RightArrow;
        case SDL_CONTROLLER_BUTTON_A: return Key::Return;
        case SDL_CONTROLLER_BUTTON_B: return Key::Escape;
        case SDL_CONTROLLER_BUTTON_X: return Key::U;
        case SDL_CONTROLLER_BUTTON_Y: return Key::H;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return Key::S;
        case SDL_CONTROLLER_BUTTON_START: return Key::P;
        default: return Key::None;
    }
}

// Turns the left stick into arrow keys. Each axis has its own lean of -1, 0 or 1, and only a
// change of lean gives an event, so a held stick sends one KeyDown.
std::optional<InputEvent> SdlEventTranslator::StickMoved(std::int32_t instance, int axis, int value) {
    if (axis != SDL_CONTROLLER_AXIS_LEFTX && axis != SDL_CONTROLLER_AXIS_LEFTY) return std::nullopt;
    const size_t a = axis == SDL_CONTROLLER_AXIS_LEFTX ? 0 : 1;
    int& lean = lean_[instance][a];
    // Multiplying by lean lets one test serve both sides. From rest, 12000 gives 0 and 16384 gives
    // 1; after that 12000 still keeps 1, and 10923 or less lets go. On the other side, -12000 * -1
    // is 12000 and holds as well.
    const int now = value >= kLeanIn ? 1 : value <= -kLeanIn ? -1 : (lean != 0 && value * lean > kLeanOut) ? lean : 0;
    if (now == lean) return std::nullopt;
    // SDL's y grows downwards. A swing from one side to the other lets go first; the stick's
    // next report (it reports while it moves) leans the other way.
    const int was = lean;
    InputEvent out;
    // With lean 1 and a report of -20000, this call sends KeyUp for the right arrow and stores 0;
    // a next report of -20000 sends KeyDown for the left arrow.
    if (was != 0) {
        lean = 0;
        out.type = InputEvent::Type::KeyUp;
        out.key = a == 0 ? (was > 0 ? Key::RightArrow : Key::LeftArrow) : (was > 0 ? Key::DownArrow : Key::UpArrow);
        return out;
    }
    lean = now;
    out.type = InputEvent::Type::KeyDown;
    out.key = a == 0 ? (now > 0 ? Key::RightArrow : Key::LeftArrow) : (now > 0 ? Key::DownArrow : Key::UpArrow);
    return out;
}

void SdlEventTranslator::SetSizes(int windowW, int windowH, int pixelW, int pixelH) {
    // At least 1, because FromWindow divides by the window size and a window may report 0.
    windowW_ = std::max(1, windowW);
    windowH_ = std::max(1, windowH);
    pixelW_ = std::max(1, pixelW);
    pixelH_ = std::max(1, pixelH);
}

Vec2 SdlEventTranslator::FromWindow(float x, float y) const {
    // Window units and pixels differ on high-density displays. For a 1280x720 window of 2560x1440
    // pixels the scale is 2, and the mouse at (0, 0) becomes (1, 1439).
    float sx = static_cast<float>(pixelW_) / static_cast<float>(windowW_);
    float sy = static_cast<float>(pixelH_) / static_cast<float>(windowH_);
    // Pixel centres; y flipped to the engine's bottom-up screen space.
    return {(x + 0.5f) * sx, static_cast<float>(pixelH_) - (y + 0.5f) * sy};
}

// Gives SDL's arbitrary finger ids small, steady indexes. If fingers 0 and 1 are down and 0 lifts,
// the other keeps 1 and the next press takes 0. A move or release of a finger not known to be down
// returns -1.
int SdlEventTranslator::FingerIndex(std::int64_t finger, bool press, bool release) {
    auto it = fingers_.find(finger);
    int index = -1;
    if (it != fingers_.end()) {
        index = it->second;
    } else if (press) {
        // The lowest index no finger holds.
        for (index = 0;; ++index) {
            bool used = false;
            for (auto& [f, i] : fingers_) used = used || i == index;
            if (!used) break;
        }
        fingers_[finger] = index;
    }
    // The index was copied out above, so the release event still carries it while the slot is
    // freed for the next press.
    if (release && it != fingers_.end()) fingers_.erase(it);
    return index;
}

Key SdlEventTranslator::KeyOf(int k) {
    // The ranges rely on Key listing its letters, digits and function keys in SDL's order without
    // gaps: SDLK_c is 2 past SDLK_a and becomes Key::A + 2.
    if (k >= SDLK_a && k <= SDLK_z) return static_cast<Key>(static_cast<int>(Key::A) + (k - SDLK_a));
    if (k >= SDLK_0 && k <= SDLK_9) return static_cast<Key>(static_cast<int>(Key::Alpha0) + (k - SDLK_0));
    if (k >= SDLK_F1 && k <= SDLK_F12) return static_cast<Key>(static_cast<int>(Key::F1) + (k - SDLK_F1));
    switch (k) {
        case SDLK_ESCAPE:
        // Android's back button arrives as this key.
        case SDLK_AC_BACK: return Key::Escape;
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return Key::Return;
        case SDLK_BACKSPACE: return Key::Backspace;
        case SDLK_DELETE: return Key::Delete;
        case SDLK_TAB: return Key::Tab;
        case SDLK_SPACE: return Key::Space;
        case SDLK_BACKQUOTE: return Key::BackQuote;
        case SDLK_UP: return Key::UpArrow;
        case SDLK_DOWN: return Key::DownArrow;
        case SDLK_LEFT: return Key::LeftArrow;
        case SDLK_RIGHT: return Key::RightArrow;
        case SDLK_HOME: return Key::Home;
        case SDLK_END: return Key::End;
        case SDLK_PAGEUP: return Key::PageUp;
        case SDLK_PAGEDOWN: return Key::PageDown;
        case SDLK_LSHIFT: return Key::LeftShift;
        case SDLK_RSHIFT: return Key::RightShift;
        case SDLK_LCTRL: return Key::LeftControl;
        case SDLK_RCTRL: return Key::RightControl;
        case SDLK_LALT: return Key::LeftAlt;
        case SDLK_RALT: return Key::RightAlt;
        case SDLK_MINUS: return Key::Minus;
        case SDLK_EQUALS: return Key::Equals;
        case SDLK_COMMA: return Key::Comma;
        case SDLK_PERIOD: return Key::Period;
        case SDLK_SLASH: return Key::Slash;
        default: return Key::None;
    }
}

// An empty result means there is nothing to pass on, though the event may still have opened or
// closed a pad.
std::optional<InputEvent> SdlEventTranslator::Translate(const SDL_Event& e) {
    InputEvent out;
    switch (e.type) {
        case SDL_MOUSEMOTION:
            // SDL also makes mouse events out of touches. The finger events below already report
            // those, so passing both on would count each touch twice.
            if (e.motion.which == SDL_TOUCH_MOUSEID) return std::nullopt;
            out.type = InputEvent::Type::PointerMove;
            out.pointerId = -1;
            out.screenPosition = FromWindow(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
            return out;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (e.button.which == SDL_TOUCH_MOUSEID) return std::nullopt;
            int b = e.button.button == SDL_BUTTON_LEFT     ? 0
                    : e.button.button == SDL_BUTTON_RIGHT  ? 1
                    : e.button.button == SDL_BUTTON_MIDDLE ? 2
                                                           : -1;
            if (b < 0) return std::nullopt;
            out.type = e.type == SDL_MOUSEBUTTONDOWN ? InputEvent::Type::PointerDown : InputEvent::Type::PointerUp;
            // Left, right and middle become -1, -2 and -3, while fingers count from 0, so the sign
            // tells mouse from touch. Moves use -1, the left button's id.
            out.pointerId = -(b + 1);
            out.screenPosition = FromWindow(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
            return out;
        }
        case SDL_MOUSEWHEEL: {
            if (e.wheel.which == SDL_TOUCH_MOUSEID) return std::nullopt;
            int mx = 0, my = 0;
            // The position comes from SDL's current mouse state, not from the wheel event.
            SDL_GetMouseState(&mx, &my);
            // With flipped ("natural") scrolling SDL reports the opposite sign; this turns it
            // back, so the engine sees one direction.
            float flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.f : 1.f;
            out.type = InputEvent::Type::Wheel;
            out.pointerId = -1;
            out.wheel = {flip * e.wheel.preciseX, flip * e.wheel.preciseY};
            out.screenPosition = FromWindow(static_cast<float>(mx), static_cast<float>(my));
            return out;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION: {
            bool down = e.type == SDL_FINGERDOWN, up = e.type == SDL_FINGERUP;
            int index = FingerIndex(static_cast<std::int64_t>(e.tfinger.fingerId), down, up);
            if (index < 0) return std::nullopt;
            out.type = down ? InputEvent::Type::PointerDown
                       : up ? InputEvent::Type::PointerUp
                            : InputEvent::Type::PointerMove;
            out.pointerId = index;
            // Finger positions are fractions of the window, so the pixel size alone scales them: y
            // 0.25 at a height of 1440 becomes 0.75 * 1440 = 1080 from the bottom.
            out.screenPosition = {e.tfinger.x * static_cast<float>(pixelW_),
                                  (1 - e.tfinger.y) * static_cast<float>(pixelH_)};
            return out;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            out.type = e.type == SDL_KEYDOWN ? InputEvent::Type::KeyDown : InputEvent::Type::KeyUp;
            out.key = KeyOf(e.key.keysym.sym);
            // Repeats of a held key are passed on with this mark, so a receiver can tell them from
            // the first press.
            out.repeat = e.key.repeat != 0;
            if (out.key == Key::None) return std::nullopt;
            return out;
        case SDL_CONTROLLERDEVICEADDED: OpenPad(e.cdevice.which); return std::nullopt;
        case SDL_CONTROLLERDEVICEREMOVED: ClosePad(e.cdevice.which); return std::nullopt;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            out.type = e.type == SDL_CONTROLLERBUTTONDOWN ? InputEvent::Type::KeyDown : InputEvent::Type::KeyUp;
            out.key = PadKeyOf(e.cbutton.button);
            if (out.key == Key::None) return std::nullopt;
            return out;
        case SDL_CONTROLLERAXISMOTION: return StickMoved(e.caxis.which, e.caxis.axis, e.caxis.value);
        case SDL_TEXTINPUT:
            // Typed text, in UTF-8, comes apart from key events, so one keystroke may give both a
            // KeyDown and a Text.
            out.type = InputEvent::Type::Text;
            out.text = e.text.text;
            return out;
        case SDL_DROPFILE:
            // SDL hands the path over: it is ours to free, once, here.
            if (!e.drop.file) return std::nullopt;
            out.type = InputEvent::Type::FileDrop;
            out.text = e.drop.file;
            SDL_free(e.drop.file);
            return out;
        default: return std::nullopt;
    }
}

}  // namespace engine
