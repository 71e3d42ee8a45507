// Which cells of one layer can overlap a cell of another layer. Odd layers are centred on the
// even ones, half a cell off in each shortened direction, so a cell overlaps up to four cells of
// a layer of the other parity and exactly one of a layer of the same parity.
//
// The relation has the same form whether rows count from the bottom (level grids) or from the
// top (board positions), so the board uses these candidates on its own coordinates.
#pragma once

#include <array>

#include "engine/core/Math.h"

namespace kestrune {

struct CoverGeometry {
    struct Candidates {
        std::array<engine::Vec2Int, 4> cells{};
        int count = 0;
    };

    // Candidate cells of `otherLayer` for the cell `tilePos` of `srcLayer`, in the fixed order
    // the metrics use; `oddLayerSize` is the size of the odd one of the two layers (ignored when
    // both have the same parity). The candidates are not bounds-checked.
    // Inline: the metrics ask this for every cell of every layer.
    [[nodiscard]] static Candidates GetCandidates(engine::Vec2Int tilePos, int srcLayer, int otherLayer,
                                                  engine::Vec2Int oddLayerSize) {
        Candidates c;
        auto add = [&](int dx, int dy) {
            c.cells[static_cast<size_t>(c.count++)] = engine::Vec2Int{tilePos.x + dx, tilePos.y + dy};
        };
        add(0, 0);
        if ((srcLayer + otherLayer) % 2 == 0) return c;
        // The odd layer's size tells the layout: (8, 8) Both, 9 columns Vertical, else Horizontal.
        // An odd source looks at the even cells up/right of it; an even source down/left.
        const int s = (srcLayer % 2 != 0) ? 1 : -1;
        if (oddLayerSize.x == 8 && oddLayerSize.y == 8) {
            add(0, s);
            add(s, 0);
            add(s, s);
        } else if (oddLayerSize.x == 9) {
            add(0, s);
        } else {
            add(s, 0);
        }
        return c;
    }
};

}  // namespace kestrune
