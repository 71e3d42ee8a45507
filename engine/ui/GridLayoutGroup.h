// GridLayoutGroup: lays children out in cells of `cellSize`, `spacing` apart, row by row from the
// top left in sibling order. With a fixed column count each row holds that many cells; with a
// fixed row count the columns follow from it; flexible fits as many columns as the width allows.
// The block of cells is placed in the padded rect by `childAlignment`.
#pragma once

#include "engine/ui/LayoutGroup.h"

namespace engine {

class GridLayoutGroup : public LayoutGroup {
public:
    enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };

    Vec2 cellSize{100, 100};
    Vec2 spacing{0, 0};
    Constraint constraint = Constraint::FixedColumnCount;
    int constraintCount = 1;

    [[nodiscard]] Vec2 PreferredSize() const override;
    // Columns and rows for `childCount` children.
    [[nodiscard]] Vec2Int GridSize(int childCount) const;

protected:
    void SetChildren(const std::vector<Node*>& children) override;
};

}  // namespace engine
