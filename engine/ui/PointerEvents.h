// Pointer events, as a UI event system delivers them. A component receives an event by deriving
// from the handler interface; the event system sends it to the first node, from the top-most
// raycast target up through its ancestors, that has a component with that handler.
//
//   class Tile : public Component, public IPointerClickHandler {
//       void OnPointerClick(PointerEventData& e) override { ... }
//   };
//
// Positions are design-space points (y-up, canvas centre at the origin); `screenPosition` is the
// window pixel (y-up, bottom-left origin).
#pragma once

#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {

class Node;

struct PointerEventData {
    // -1, -2, -3: mouse left, right, middle; 0, 1, ...: touch fingers.
    int pointerId = -1;
    // 0 primary (left mouse or first finger), 1 secondary (right mouse or second finger), 2 middle.
    int button = 0;
    Vec2 position;
    Vec2 screenPosition;
    Vec2 delta;
    Vec2 pressPosition;
    Vec2 scrollDelta;               // wheel notches; +y scrolls up
    Handle<Node> pointerEnter;      // the raycast target under the pointer
    Handle<Node> pointerPress;      // the node that took the down event
    Handle<Node> rawPointerPress;   // the raycast target at the down
    Handle<Node> pointerDrag;       // the node receiving drag events
    bool eligibleForClick = false;  // cleared once a drag starts
    bool dragging = false;
    bool used = false;
    void Use() { used = true; }
};

class IPointerEnterHandler {
public:
    virtual ~IPointerEnterHandler() = default;
    virtual void OnPointerEnter(PointerEventData& e) = 0;
};
class IPointerExitHandler {
public:
    virtual ~IPointerExitHandler() = default;
    virtual void OnPointerExit(PointerEventData& e) = 0;
};
class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& e) = 0;
};
class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& e) = 0;
};
class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& e) = 0;
};
class IBeginDragHandler {
public:
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(PointerEventData& e) = 0;
};
class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(PointerEventData& e) = 0;
};
class IEndDragHandler {
public:
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(PointerEventData& e) = 0;
};
class IScrollHandler {
public:
    virtual ~IScrollHandler() = default;
    virtual void OnScroll(PointerEventData& e) = 0;
};
// Keyboard focus, for InputField: the selected control gets typed text and edit keys.
class ISelectHandler {
public:
    virtual ~ISelectHandler() = default;
    virtual void OnSelect() = 0;
    virtual void OnDeselect() = 0;
};

}  // namespace engine
