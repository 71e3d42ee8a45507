/*
 * Turns queued raw events into the state that can be read for one frame. Post only queues;
 * BeginFrame clears what lasted a single frame, takes the queue over as frame_ and applies it in
 * order. Held keys, held buttons, live touches and the mouse position carry over between frames.
 * ReleaseAll also works by posting, so its releases show at the next BeginFrame and appear among
 * the frame's events.
 */
#include "engine/ui/InputState.h"

#include <algorithm>

#include "engine/ui/Camera.h"

namespace engine {

void InputState::Post(InputEvent event) { posted_.push_back(std::move(event)); }

// Ids -1, -2, -3 give buttons 0, 1, 2 and fingers 0 and 1 give buttons 0 and 1; other ids give -1,
// meaning no button.
int InputState::ButtonOf(int pointerId) {
    if (pointerId < 0) return -pointerId - 1 < kPointerButtons ? -pointerId - 1 : -1;
    return pointerId <= 1 ? pointerId : -1;
}

void InputState::BeginFrame(const Camera& camera) {
    down_.fill(false);
    up_.fill(false);
    buttonDown_.fill(false);
    buttonUp_.fill(false);
    anyKeyDown_ = false;
    scroll_ = {0, 0};
    typed_.clear();
    // Finished touches stay listed for the frame in which they ended, so that their last phase can
    // be read, and go at the start of the next.
    std::erase_if(touches_,
                  [](const Touch& t) { return t.phase == Touch::Phase::Ended || t.phase == Touch::Phase::Canceled; });
    for (Touch& t : touches_) t.phase = Touch::Phase::Stationary;

    dropped_.clear();
    frame_.clear();
    // frame_ is emptied first, so the swap leaves an empty queue and both vectors keep reusing
    // their storage.
    frame_.swap(posted_);
    for (const InputEvent& e : frame_) {
        size_t k = static_cast<size_t>(e.key);
        int b = ButtonOf(e.pointerId);
        auto touch = [&]() -> Touch* {
            for (Touch& t : touches_)
                if (t.fingerId == e.pointerId) return &t;
            return nullptr;
        };
        // PointerCancel is left out because its position need not be set: ReleaseAll posts touch
        // cancels without one.
        bool positional = e.type == InputEvent::Type::PointerDown || e.type == InputEvent::Type::PointerUp ||
                          e.type == InputEvent::Type::PointerMove;
        if (positional && (e.pointerId < 0 || e.pointerId == 0)) mouseScreen_ = e.screenPosition;
        switch (e.type) {
            case InputEvent::Type::PointerDown:
                if (b >= 0) {
                    // Only a change from released to held counts as a press. A press and release
                    // within one frame set both the down and up flags, while the button reads as
                    // not held.
                    if (!buttonHeld_[static_cast<size_t>(b)]) buttonDown_[static_cast<size_t>(b)] = true;
                    buttonHeld_[static_cast<size_t>(b)] = true;
                }
                if (e.pointerId >= 0) {
                    Touch t{e.pointerId, camera.ScreenToDesign(e.screenPosition), e.screenPosition,
                            Touch::Phase::Began};
                    // A down for a finger still listed replaces its entry, so no finger id appears
                    // twice.
                    if (Touch* old = touch()) *old = t;
                    else touches_.push_back(t);
                }
                break;
            case InputEvent::Type::PointerUp:
            case InputEvent::Type::PointerCancel:
                if (b >= 0) {
                    if (buttonHeld_[static_cast<size_t>(b)]) buttonUp_[static_cast<size_t>(b)] = true;
                    buttonHeld_[static_cast<size_t>(b)] = false;
                }
                if (Touch* t = touch()) {
                    t->phase = e.type == InputEvent::Type::PointerUp ? Touch::Phase::Ended : Touch::Phase::Canceled;
                    if (e.type == InputEvent::Type::PointerUp) {
                        t->screenPosition = e.screenPosition;
                        t->position = camera.ScreenToDesign(e.screenPosition);
                    }
                }
                break;
            case InputEvent::Type::PointerMove:
                if (Touch* t = touch()) {
                    t->screenPosition = e.screenPosition;
                    t->position = camera.ScreenToDesign(e.screenPosition);
                    // A touch that began this frame stays Began even if it also moved, or readers
                    // would miss its start.
                    if (t->phase != Touch::Phase::Began) t->phase = Touch::Phase::Moved;
                }
                break;
            case InputEvent::Type::Wheel: scroll_ += e.wheel; break;
            case InputEvent::Type::KeyDown:
                // Slot 0 is never set, and the size test keeps out-of-range keys off the arrays.
                // Repeats change nothing here but stay in frame_, where text fields read them.
                if (k == 0 || k >= held_.size() || e.repeat) break;
                if (!held_[k]) {
                    down_[k] = true;
                    anyKeyDown_ = true;
                }
                held_[k] = true;
                break;
            case InputEvent::Type::KeyUp:
                if (k == 0 || k >= held_.size()) break;
                // A key up without a held key, such as a late one after ReleaseAll has taken
                // effect, reports nothing.
                if (held_[k]) up_[k] = true;
                held_[k] = false;
                break;
            case InputEvent::Type::Text: typed_ += e.text; break;
            case InputEvent::Type::FileDrop: dropped_.push_back(e.text); break;
        }
    }
    // Converted every frame, even without events, so the design point follows a changed camera.
    mouseDesign_ = camera.ScreenToDesign(mouseScreen_);
}

void InputState::ReleaseAll() {
    for (size_t k = 1; k < held_.size(); ++k)
        if (held_[k]) {
            InputEvent e;
            e.type = InputEvent::Type::KeyUp;
            e.key = static_cast<Key>(k);
            Post(e);
        }
    for (int b = 0; b < kPointerButtons; ++b)
        if (buttonHeld_[static_cast<size_t>(b)]) {
            InputEvent e;
            e.type = InputEvent::Type::PointerCancel;
            // The reverse of ButtonOf: button 2 becomes id -3, which maps back to 2.
            e.pointerId = -(b + 1);
            e.screenPosition = mouseScreen_;
            Post(e);
        }
    // A button held by a finger may be cancelled twice; the second finds it released and does
    // nothing. Touches that have already ended are dropped by BeginFrame before their cancel is
    // applied.
    for (const Touch& t : touches_) {
        InputEvent e;
        e.type = InputEvent::Type::PointerCancel;
        e.pointerId = t.fingerId;
        Post(e);
    }
}

bool InputState::GetMouseButton(int button) const {
    return button >= 0 && button < kPointerButtons && buttonHeld_[static_cast<size_t>(button)];
}
bool InputState::GetMouseButtonDown(int button) const {
    return button >= 0 && button < kPointerButtons && buttonDown_[static_cast<size_t>(button)];
}
bool InputState::GetMouseButtonUp(int button) const {
    return button >= 0 && button < kPointerButtons && buttonUp_[static_cast<size_t>(button)];
}

}  // namespace engine
