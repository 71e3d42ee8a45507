/*
 * Derives a column and row count, then places the cells as one aligned block inside the padding.
 * Measuring and placing both go through GridSize, so they agree on the columns. In the flexible
 * case that count depends on the node's current width, and so does the preferred size.
 */
#include "engine/ui/GridLayoutGroup.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Node.h"

namespace engine {

Vec2Int GridLayoutGroup::GridSize(int n) const {
    int count = std::max(1, constraintCount);
    int cols = 1, rows = 1;
    switch (constraint) {
        case Constraint::FixedColumnCount:
            cols = count;
            // Division rounded up: 7 children in 3 columns give 9 / 3 = 3 rows.
            rows = (n + cols - 1) / cols;
            break;
        case Constraint::FixedRowCount:
            rows = count;
            cols = (n + rows - 1) / rows;
            break;
        case Constraint::Flexible: {
            float width = node()->RectSize().x - padding.horizontal();
            // Three cells have only two gaps, so one spacing is added to the width: 320 wide with
            // cells of 100 and gaps of 10 gives 330 / 110 = 3. The small extra keeps rounding from
            // losing an exact fit.
            cols =
                cellSize.x + spacing.x > 0
                    ? std::max(1, static_cast<int>(std::floor((width + spacing.x + 0.001f) / (cellSize.x + spacing.x))))
                    : 1;
            rows = (n + cols - 1) / cols;
            break;
        }
    }
    // At least one column, since SetChildren divides by it.
    return {std::max(cols, 1), std::max(rows, n > 0 ? 1 : 0)};
}

Vec2 GridLayoutGroup::PreferredSize() const {
    int n = static_cast<int>(LayoutChildren().size());
    Vec2Int g = GridSize(n);
    auto span = [](int cells, float cell, float gap) { return cells > 0 ? cells * cell + (cells - 1) * gap : 0.f; };
    return {padding.horizontal() + span(g.x, cellSize.x, spacing.x),
            padding.vertical() + span(g.y, cellSize.y, spacing.y)};
}

void GridLayoutGroup::SetChildren(const std::vector<Node*>& children) {
    int n = static_cast<int>(children.size());
    if (n == 0) return;
    Vec2Int g = GridSize(n);
    // The block is as wide as the cells in use: a grid of 9 columns holding 3 children aligns 3.
    int usedCols = std::clamp(g.x, 1, n);
    // Unused rows do not count for alignment: 4 fixed rows with 3 children make 1 column and 3
    // used rows.
    int usedRows = std::clamp(g.y, 1, (n + usedCols - 1) / usedCols);
    Vec2 required{usedCols * cellSize.x + (usedCols - 1) * spacing.x,
                  usedRows * cellSize.y + (usedRows - 1) * spacing.y};
    Vec2 size = node()->RectSize();
    Vec2 avail{size.x - padding.horizontal(), size.y - padding.vertical()};
    Vec2 frac = AnchorFraction(childAlignment);
    float startX = padding.left + (avail.x - required.x) * frac.x;
    // Positions run downwards but the anchor fraction upwards, hence the flip.
    float startY = padding.top + (avail.y - required.y) * (1 - frac.y);
    for (int i = 0; i < n; ++i) {
        int col = i % g.x, row = i / g.x;
        PlaceChild(children[static_cast<size_t>(i)],
                   {startX + col * (cellSize.x + spacing.x), startY + row * (cellSize.y + spacing.y)}, cellSize);
    }
}

}  // namespace engine
