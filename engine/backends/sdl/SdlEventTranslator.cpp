/*
 * Maps one SDL event to at most one engine event; nullopt means there is nothing to pass on.
 * Fingers and mouse share one range of pointer ids: fingers count up from 0, mouse buttons are -1,
 * -2 and -3, and mouse motion and wheel use -1. Positions are scaled by the sizes last given to
 * SetSizes, so it has to be called before the first event and after a resize. The finger table is
 * filled by presses and emptied by releases, so touch events must arrive in order and without
 * gaps.
 */
#include "engine/backends/sdl/SdlEventTranslator.h"

#include <SDL2/SDL.h>

namespace engine {

// Sizes are raised to at least 1, so FromWindow never divides by zero when a size is reported as
// 0.
void SdlEventTranslator::SetSizes(int windowW, int windowH, int pixelW, int pixelH) {
    windowW_ = std::max(1, windowW);
    windowH_ = std::max(1, windowH);
    pixelW_ = std::max(1, pixelW);
    pixelH_ = std::max(1, pixelH);
}

// With an 800 by 600 window and 1600 by 1200 pixels both scales are 2, so window point (10, 20)
// becomes (21, 1159). The added half also keeps the top row inside the screen: y = 0 gives 1199,
// not the edge at 1200.
Vec2 SdlEventTranslator::FromWindow(float x, float y) const {
    float sx = static_cast<float>(pixelW_) / static_cast<float>(windowW_);
    float sy = static_cast<float>(pixelH_) / static_cast<float>(windowH_);
    // Pixel centres; y flipped to the engine's bottom-up screen space.
    return {(x + 0.5f) * sx, static_cast<float>(pixelH_) - (y + 0.5f) * sy};
}

// Returns the index the finger already holds, or on a press the lowest free one, or -1 when a move
// or release names an unknown finger. With fingers on 0 and 1, lifting the first and pressing
// another gives the new one 0 while the second keeps 1.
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
    // The index was copied out above, so the release event still carries it. A finger added just
    // now is not touched, since the iterator dates from before the insertion.
    if (release && it != fingers_.end()) fingers_.erase(it);
    return index;
}

// The three ranges are mapped by offset, so the engine's Key values must stay consecutive and in
// the same order as SDL's: SDLK_c is 2 past SDLK_a and becomes Key::A + 2. Keys without a
// counterpart give Key::None, which Translate drops.
Key SdlEventTranslator::KeyOf(int k) {
    if (k >= SDLK_a && k <= SDLK_z) return static_cast<Key>(static_cast<int>(Key::A) + (k - SDLK_a));
    if (k >= SDLK_0 && k <= SDLK_9) return static_cast<Key>(static_cast<int>(Key::Alpha0) + (k - SDLK_0));
    if (k >= SDLK_F1 && k <= SDLK_F12) return static_cast<Key>(static_cast<int>(Key::F1) + (k - SDLK_F1));
    switch (k) {
        case SDLK_ESCAPE:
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

std::optional<InputEvent> SdlEventTranslator::Translate(const SDL_Event& e) {
    InputEvent out;
    switch (e.type) {
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) return std::nullopt;
            out.type = InputEvent::Type::PointerMove;
            out.pointerId = -1;
            out.screenPosition = FromWindow(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
            return out;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (e.button.which == SDL_TOUCH_MOUSEID) return std::nullopt;
            // SDL numbers the middle button before the right one, so the buttons are matched by
            // name: left, right and middle become 0, 1 and 2, then ids -1, -2 and -3. Further
            // buttons are dropped.
            int b = e.button.button == SDL_BUTTON_LEFT     ? 0
                    : e.button.button == SDL_BUTTON_RIGHT  ? 1
                    : e.button.button == SDL_BUTTON_MIDDLE ? 2
                                                           : -1;
            if (b < 0) return std::nullopt;
            out.type = e.type == SDL_MOUSEBUTTONDOWN ? InputEvent::Type::PointerDown : InputEvent::Type::PointerUp;
            out.pointerId = -(b + 1);
            out.screenPosition = FromWindow(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
            return out;
        }
        case SDL_MOUSEWHEEL: {
            if (e.wheel.which == SDL_TOUCH_MOUSEID) return std::nullopt;
            int mx = 0, my = 0;
            // The position comes from SDL's current mouse state, not from the event, so it can be
            // slightly ahead of the wheel event when several events are waiting.
            SDL_GetMouseState(&mx, &my);
            // SDL negates the amounts when the direction is flipped; the factor -1 turns them
            // back, so a sign means the same on either setting.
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
            // Finger positions are fractions of the window from 0 to 1, so they are scaled by the
            // pixel size directly, without FromWindow: (0.25, 0.25) on 1600 by 1200 pixels becomes
            // (400, 900).
            out.screenPosition = {e.tfinger.x * static_cast<float>(pixelW_),
                                  (1 - e.tfinger.y) * static_cast<float>(pixelH_)};
            return out;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            out.type = e.type == SDL_KEYDOWN ? InputEvent::Type::KeyDown : InputEvent::Type::KeyUp;
            out.key = KeyOf(e.key.keysym.sym);
            out.repeat = e.key.repeat != 0;
            if (out.key == Key::None) return std::nullopt;
            return out;
        case SDL_TEXTINPUT:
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
