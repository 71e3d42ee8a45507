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
    [[nodiscard]] static Candidates GetCandidates(engine::Vec2Int tilePos, int srcLayer, int otherLayer,
                                                  engine::Vec2Int oddLayerSize);
};

}  // namespace kestrune
