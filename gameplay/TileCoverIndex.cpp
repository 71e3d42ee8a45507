/*
 * Works out which tiles are covered, using a table of tile pointers by layer and cell. Refresh
 * rebuilds the table from the tile list and sets the state of each tile that is not Empty; it has
 * to run before the other calls give useful answers. After a pick, RemoveTile clears one slot and
 * rechecks just the cells beneath it, falling back to Refresh when the table does not know the
 * tile. A higher layer number lies on top, and only the layer directly above counts as cover.
 */
#include "gameplay/TileCoverIndex.h"

#include <algorithm>

#include "content/CoverGeometry.h"
#include "gameplay/TileController.h"

namespace kestrune {
namespace {

bool InsideFullLayer(engine::Vec2Int p) { return p.x >= 0 && p.x < 9 && p.y >= 0 && p.y < 9; }

}  // namespace

// The top layer has nothing above it and is never covered. One occupied candidate cell is enough;
// candidates outside the upper layer are skipped before the table is read.
bool TileCoverIndex::Covered(int layer, engine::Vec2Int pos) const {
    const int above = layer + 1;
    if (layer < 0 || above >= layerCount_) return false;
    const engine::Vec2Int aboveSize = above % 2 == 0 ? evenSize_ : oddSize_;
    const CoverGeometry::Candidates c = CoverGeometry::GetCandidates(pos, layer, above, oddSize_);
    for (int i = 0; i < c.count; ++i) {
        const engine::Vec2Int p = c.cells[static_cast<size_t>(i)];
        if (LevelInfo::posInside(aboveSize, p) && cells_[static_cast<size_t>(Cell(above, p))]) return true;
    }
    return false;
}

// Skipping an unchanged state spares the tile a redraw.
void TileCoverIndex::Apply(TileController& tile, bool covered) {
    const TileState wanted = covered ? TileState::Covered : TileState::Revealed;
    if (tile.state != wanted) tile.SetState(covered);
}

void TileCoverIndex::Refresh(const LevelInfo& level, const std::vector<engine::Handle<TileController>>& tiles) {
    layerCount_ = level.layerCount;
    // Each layer gets 9 x 9 = 81 slots whatever its real size, so 3 layers take 243. Assigning
    // also drops the pointers of the previous board.
    cells_.assign(static_cast<size_t>(std::max(layerCount_, 0)) * 81, nullptr);
    if (layerCount_ <= 0) return;
    evenSize_ = level.getLayerSize(0);
    oddSize_ = level.getLayerSize(1);
    for (const auto& handle : tiles) {
        TileController* t = handle.get();
        // The range tests protect the table index. A tile that fails them covers nothing, and if
        // two tiles share a cell, the later one in the list takes the slot.
        if (!t || t->state == TileState::Empty || t->layer < 0 || t->layer >= layerCount_ || !InsideFullLayer(t->pos))
            continue;
        cells_[static_cast<size_t>(Cell(t->layer, t->pos))] = t;
    }
    // Needs its own pass: a tile's cover can be judged only once the layer above is completely
    // entered, and the list may come in any layer order.
    for (const auto& handle : tiles) {
        TileController* t = handle.get();
        if (t && t->state != TileState::Empty) Apply(*t, Covered(t->layer, t->pos));
    }
}

void TileCoverIndex::RemoveTile(const LevelInfo& level, const TileController& tile,
                                const std::vector<engine::Handle<TileController>>& tiles) {
    const bool known = tile.layer >= 0 && tile.layer < layerCount_ && InsideFullLayer(tile.pos) &&
                       cells_[static_cast<size_t>(Cell(tile.layer, tile.pos))] == &tile;
    // The rebuild leaves this tile out only if its state is already Empty, as it is after
    // TileController::Pick.
    if (!known) {
        Refresh(level, tiles);
        return;
    }
    // Must come before the rechecks below, or the removed tile would still count as cover.
    cells_[static_cast<size_t>(Cell(tile.layer, tile.pos))] = nullptr;
    const int below = tile.layer - 1;
    if (below < 0) return;
    // The cells of the layer below that this tile lay over.
    const engine::Vec2Int belowSize = below % 2 == 0 ? evenSize_ : oddSize_;
    const CoverGeometry::Candidates c = CoverGeometry::GetCandidates(tile.pos, tile.layer, below, oddSize_);
    for (int i = 0; i < c.count; ++i) {
        const engine::Vec2Int p = c.cells[static_cast<size_t>(i)];
        if (!LevelInfo::posInside(belowSize, p)) continue;
        // A tile below may lie under several tiles, so it is tested again and not simply revealed:
        // it stays Covered while another neighbour above remains.
        if (TileController* under = cells_[static_cast<size_t>(Cell(below, p))]) Apply(*under, Covered(below, p));
    }
}

}  // namespace kestrune
