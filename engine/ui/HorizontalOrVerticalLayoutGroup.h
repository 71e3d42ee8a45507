// Row and column layouts: children one after another, `spacing` apart, at their own sizes
// (or stretched across the other axis with childForceExpand), aligned by `childAlignment`.
// HorizontalLayoutGroup runs left to right, VerticalLayoutGroup top to bottom.
#pragma once

#include "engine/ui/LayoutGroup.h"

namespace engine {

class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
public:
    float spacing = 0;
    // Stretch each child over the rect's other axis (height for rows, width for columns).
    bool childForceExpandCross = false;
    bool reverseArrangement = false;

    [[nodiscard]] Vec2 PreferredSize() const override;

protected:
    explicit HorizontalOrVerticalLayoutGroup(bool vertical) : vertical_(vertical) {}
    void SetChildren(const std::vector<Node*>& children) override;

private:
    bool vertical_;
    std::vector<Node*> order_;  // reused from frame to frame
    std::vector<Vec2> sizes_;
};

class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    HorizontalLayoutGroup() : HorizontalOrVerticalLayoutGroup(false) {}
};

class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    VerticalLayoutGroup() : HorizontalOrVerticalLayoutGroup(true) {}
};

}  // namespace engine
