// The UI event system: turns this frame's pointer events into enter/exit/down/up/click and
// begin-drag/drag/end-drag calls on the top-most raycast target and its ancestors, and keeps the
// keyboard focus (the selected control). A full-screen blocker (any raycast-target graphic on top,
// even a transparent one) takes the events itself, so nothing behind it hears them.
//
// Hit testing walks the drawn tree in drawing order: the last graphic drawn under the point wins.
// Only enabled graphics with raycastTarget on, on active nodes, inside their RectMask2D clips and
// in groups that block raycasts, can be hit.
#pragma once

#include <map>
#include <vector>

#include "engine/core/Object.h"
#include "engine/ui/PointerEvents.h"

namespace engine {

class Camera;
class Engine;
class InputState;
class Node;
struct InputEvent;

class EventSystem {
public:
    EventSystem(Engine& engine, InputState& input, Camera& camera);

    [[nodiscard]] static EventSystem* Current();

    // Delivers the input state's events of this frame (the UI system calls it in the Input phase).
    void Process();

    // The top-most raycast target at a design-space point, or null.
    [[nodiscard]] Node* RaycastTop(Vec2 design) const;
    // Whether the mouse (or the finger) is over a raycast target.
    [[nodiscard]] bool IsPointerOverGameObject(int pointerId = -1) const;

    // Keyboard focus.
    void SetSelectedGameObject(Node* node);
    [[nodiscard]] Node* currentSelectedGameObject() const { return selected_.get(); }

    // Travel (screen pixels) after which a press becomes a drag.
    float dragThreshold = 10;

private:
    struct PointerState {
        PointerEventData data;
        bool pressed = false;
    };
    void HandleMove(PointerState& p, Vec2 screen);
    void HandleDown(PointerState& p, Vec2 screen);
    void HandleUp(PointerState& p, Vec2 screen);
    void HandleCancel(PointerState& p);
    void HandleWheel(PointerState& p, Vec2 screen, Vec2 wheel);
    void UpdateHover(PointerState& p, Node* target);
    PointerState& Pointer(int id);

    Engine& engine_;
    InputState& input_;
    Camera& camera_;
    std::map<int, PointerState> pointers_;
    Handle<Node> selected_;
};

}  // namespace engine
