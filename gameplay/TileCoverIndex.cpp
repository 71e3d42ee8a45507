#include "gameplay/TileCoverIndex.h"

#include <algorithm>

#include "content/CoverGeometry.h"
#include "gameplay/TileController.h"

namespace kestrune {
namespace {

bool InsideFullLayer(engine::Vec2Int p) { return p.x >= 0 && p.x < 9 && p.y >= 0 && p.y < 9; }

}  // namespace

void TileCoverIndex::Refresh(const LevelInfo& level, const std::vector<engine::Handle<TileController>>& tiles) {
    const int layerCount = level.layerCount;
    if (layerCount <= 0) return;
    occupied_.assign(static_cast<size_t>(layerCount) * 81, 0);
    for (const auto& handle : tiles) {
        const TileController* t = handle.get();
        if (!t || t->state == TileState::Empty || t->layer < 0 || t->layer >= layerCount || !InsideFullLayer(t->pos))
            continue;
        occupied_[static_cast<size_t>(Cell(t->layer, t->pos))] = 1;
    }
    // The odd layers' size is the same for every odd layer of a level.
    const engine::Vec2Int oddSize = level.getLayerSize(1);
    for (const auto& handle : tiles) {
        TileController* t = handle.get();
        if (!t || t->state == TileState::Empty) continue;
        bool covered = false;
        const int above = t->layer + 1;
        if (t->layer < layerCount - 1 && t->layer >= 0) {
            const engine::Vec2Int aboveSize = level.getLayerSize(above);
            const CoverGeometry::Candidates c = CoverGeometry::GetCandidates(t->pos, t->layer, above, oddSize);
            for (int i = 0; i < c.count && !covered; ++i) {
                const engine::Vec2Int p = c.cells[static_cast<size_t>(i)];
                covered = LevelInfo::posInside(aboveSize, p) && occupied_[static_cast<size_t>(Cell(above, p))] != 0;
            }
        }
        const TileState wanted = covered ? TileState::Covered : TileState::Revealed;
        if (t->state != wanted) t->SetState(covered);
    }
}

}  // namespace kestrune
