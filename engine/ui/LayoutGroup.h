// Base of the layouts that place a node's children: Grid, Horizontal and Vertical layout groups.
// An enabled layout group places its active children every frame before drawing (the UI system's
// layout pass, outermost groups first); RebuildNow() places them at once, for code that reads the
// children's positions in the same frame. Children with a LayoutElement that ignores layout are
// left alone. A layout group owns its children's anchors, positions (and, for grids, sizes): a
// tween on a laid-out child is overridden; move it out of the group (or disable the group) first.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/ui/TextAnchor.h"
#include "engine/ui/UiBehaviour.h"

namespace engine {

struct RectOffset {
    float left = 0, right = 0, top = 0, bottom = 0;
    [[nodiscard]] float horizontal() const { return left + right; }
    [[nodiscard]] float vertical() const { return top + bottom; }
};

class LayoutGroup : public Component {
public:
    RectOffset padding;
    TextAnchor childAlignment = TextAnchor::UpperLeft;

    // Places the children now.
    void RebuildNow();
    // Size the children need, padding included (for ContentSizeFitter and scroll contents).
    [[nodiscard]] virtual Vec2 PreferredSize() const = 0;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

protected:
    virtual void SetChildren(const std::vector<Node*>& children) = 0;
    // Active children that take part in layout, in sibling order. The list is the group's own
    // and is refilled by every call, so a layout pass allocates nothing once it has run.
    [[nodiscard]] const std::vector<Node*>& LayoutChildren() const;
    // Puts `child`'s rect at `topLeft` (x from the parent's left edge, y down from its top edge)
    // with the given size, whatever its pivot.
    static void PlaceChild(Node* child, Vec2 topLeft, Vec2 size);

private:
    mutable std::vector<Node*> children_;
};

// Marks a child that a layout group must not move (a decoration inside a grid, say).
class LayoutElement : public UiBehaviour {
public:
    LayoutElement() : UiBehaviour(Kind::LayoutElement) {}
    bool ignoreLayout = false;
};

}  // namespace engine
