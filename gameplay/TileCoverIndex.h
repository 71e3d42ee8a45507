// The cover refresh of the board: which tiles still on the board are Revealed and which are
// Covered by a tile of the layer directly above. It marks the occupied cells of every layer
// once and then tests each tile's few overlap candidates, so a refresh costs time linear in the
// number of tiles (the naive pairwise test is quadratic on a nine-layer board).
#pragma once

#include <cstdint>
#include <vector>

#include "content/LevelInfo.h"
#include "engine/core/Object.h"

namespace kestrune {

class TileController;

class TileCoverIndex {
public:
    // Sets every non-empty tile of `tiles` to Revealed or Covered (only changes go through
    // SetState, which refreshes the tile's look). Only the layer directly above matters.
    void Refresh(const LevelInfo& level, const std::vector<engine::Handle<TileController>>& tiles);

private:
    [[nodiscard]] static int Cell(int layer, engine::Vec2Int p) { return layer * 81 + p.y * 9 + p.x; }
    std::vector<std::uint8_t> occupied_;  // layer-major 9 x 9 cells; reused between refreshes
};

}  // namespace kestrune
