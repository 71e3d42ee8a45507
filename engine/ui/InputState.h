// The input of one frame, fed by the backend (SDL events) or the test harness through the same
// path: raw events are posted at any time and applied together at the start of the next frame
// (the engine's Input phase), which fills the "down/up this frame" sets and hands the pointer
// events to the EventSystem in the order they came.
//
// Pointers: mouse buttons use ids -1 (left), -2 (right), -3 (middle); touches use their finger
// index 0, 1, .... Button 0 (primary) is the left mouse button or the first finger, button 1
// (secondary) the right mouse button or the second finger.
// Positions are posted as screen pixels (y-up, bottom-left origin) and read back in design space.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/ui/Key.h"

namespace engine {

class Camera;

struct InputEvent {
    enum class Type { PointerDown, PointerUp, PointerMove, Wheel, KeyDown, KeyUp, Text, PointerCancel, FileDrop };
    Type type = Type::PointerMove;
    int pointerId = -1;
    Vec2 screenPosition;
    Vec2 wheel;  // notches
    Key key = Key::None;
    std::string text;     // UTF-8, for Text; the file's path for FileDrop
    bool repeat = false;  // a held key repeating: edits hear it, GetKeyDown does not
};

struct Touch {
    enum class Phase { Began, Moved, Stationary, Ended, Canceled };
    int fingerId = 0;
    Vec2 position;  // design space
    Vec2 screenPosition;
    Phase phase = Phase::Began;
};

class InputState {
public:
    static constexpr int kPointerButtons = 3;

    void Post(InputEvent event);
    // Called once per frame (Input phase): applies the posted events.
    void BeginFrame(const Camera& camera);
    // Forgets held keys and buttons (the window lost focus: their up events will not come).
    void ReleaseAll();

    // This frame's events, in order (the EventSystem reads them).
    [[nodiscard]] const std::vector<InputEvent>& frameEvents() const { return frame_; }

    [[nodiscard]] bool GetKey(Key k) const { return held_[Index(k)]; }
    [[nodiscard]] bool GetKeyDown(Key k) const { return down_[Index(k)]; }
    [[nodiscard]] bool GetKeyUp(Key k) const { return up_[Index(k)]; }
    [[nodiscard]] bool anyKeyDown() const { return anyKeyDown_; }
    // Mouse button 0/1/2, or the touch of the same rank.
    [[nodiscard]] bool GetMouseButton(int button) const;
    [[nodiscard]] bool GetMouseButtonDown(int button) const;
    [[nodiscard]] bool GetMouseButtonUp(int button) const;
    [[nodiscard]] Vec2 mousePosition() const { return mouseDesign_; }
    [[nodiscard]] Vec2 mouseScreenPosition() const { return mouseScreen_; }
    [[nodiscard]] Vec2 mouseScrollDelta() const { return scroll_; }
    // Text typed this frame (UTF-8).
    [[nodiscard]] const std::string& inputString() const { return typed_; }
    // Paths of the files dropped on the window this frame (the designers' tools load them).
    [[nodiscard]] const std::vector<std::string>& droppedFiles() const { return dropped_; }
    [[nodiscard]] int touchCount() const { return static_cast<int>(touches_.size()); }
    [[nodiscard]] const Touch& GetTouch(int i) const { return touches_.at(static_cast<size_t>(i)); }

private:
    [[nodiscard]] static size_t Index(Key k) { return static_cast<size_t>(k); }
    [[nodiscard]] static int ButtonOf(int pointerId);

    std::vector<InputEvent> posted_;
    std::vector<InputEvent> frame_;
    std::array<bool, static_cast<size_t>(Key::Count)> held_{}, down_{}, up_{};
    bool anyKeyDown_ = false;
    std::array<bool, kPointerButtons> buttonHeld_{}, buttonDown_{}, buttonUp_{};
    Vec2 mouseScreen_, mouseDesign_, scroll_;
    std::string typed_;
    std::vector<std::string> dropped_;
    std::vector<Touch> touches_;
};

}  // namespace engine
