// ScrollView: a viewport (clipped by a RectMask2D) over a larger content rect, scrolled by
// dragging it or with the mouse wheel, vertically and/or horizontally, with inertia after a
// drag, kept inside the content's bounds. The content is anchored at the viewport's top-left
// corner (pivot top-left): scrolling moves its anchored position.
#pragma once

#include "engine/core/Component.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/UiEvent.h"

namespace engine {

class ScrollView : public Component,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
public:
    Handle<Node> content;
    Handle<Node> viewport;  // empty: this node
    bool horizontal = false;
    bool vertical = true;
    bool inertia = true;
    float decelerationRate = 0.135f;  // share of the velocity left after one second
    float scrollSensitivity = 60;     // design pixels per wheel notch
    UiEvent<Vec2> onValueChanged;     // the normalized position

    // 0 … 1 per axis: x 0 = left edge shown, y 1 = top edge shown.
    [[nodiscard]] Vec2 normalizedPosition() const;
    void SetNormalizedPosition(Vec2 p);
    void SetVerticalNormalizedPosition(float y);
    void SetHorizontalNormalizedPosition(float x);
    // Moves the content the least that shows all of `target` (a node inside it) in the viewport,
    // as far as the content's bounds allow (the keys' focus scrolls to the control it goes to).
    void ScrollIntoView(const Node& target);
    [[nodiscard]] Vec2 velocity() const { return velocity_; }
    void StopMovement() { velocity_ = {0, 0}; }

    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnEndDrag(PointerEventData& e) override;
    void OnScroll(PointerEventData& e) override;
    void Update() override;

private:
    [[nodiscard]] Node* View() const;
    // How far the content can move from its top-left resting place (>= 0 per axis).
    [[nodiscard]] Vec2 Range() const;
    void SetContentPosition(Vec2 p);

    Vec2 velocity_;
    Vec2 dragStartContent_;
    Vec2 dragStartPointer_;
    Vec2 lastPointer_;
    bool dragging_ = false;
};

}  // namespace engine
