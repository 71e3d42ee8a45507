// The cover refresh of the board: which tiles still on the board are Revealed and which are
// Covered by a tile of the layer directly above. A full refresh marks the occupied cells of every
// layer once and then tests each tile's few overlap candidates, so it costs time linear in the
// number of tiles (the pairwise test is quadratic on a nine-layer board). After a pick only the
// tiles right under the picked one can change, so RemoveTile updates just those (at most four);
// the result is the same as a full refresh.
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
    // `tile` has just left the board (it is Empty now): updates the tiles it covered. Falls back
    // to a full refresh when the index does not know the tile.
    void RemoveTile(const LevelInfo& level, const TileController& tile,
                    const std::vector<engine::Handle<TileController>>& tiles);

private:
    [[nodiscard]] static int Cell(int layer, engine::Vec2Int p) { return layer * 81 + p.y * 9 + p.x; }
    [[nodiscard]] bool Covered(int layer, engine::Vec2Int pos) const;
    void Apply(TileController& tile, bool covered);

    // Layer-major 9 x 9 cells of the last refresh: the tile on the board there (valid while the
    // board stands: tiles live as long as the play scene), null for none.
    std::vector<TileController*> cells_;
    int layerCount_ = 0;
    engine::Vec2Int evenSize_, oddSize_;
};

}  // namespace kestrune
