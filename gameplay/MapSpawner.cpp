// MapSpawner: board building and the dealt board shown on the tiles.
#include "gameplay/MapSpawner.h"

#include <unordered_map>

#include "content/GameInformation.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/ui/GridLayoutGroup.h"
#include "gameplay/TileController.h"

namespace kestrune {
// Builds from the top layer down, so layers and tileControllers both begin with the top layer:
// with three layers, layers[0] holds layer 2. Within a layer the tiles follow row by row. The
// early returns leave tileControllers empty.
void MapSpawner::SpawnTile() {
    tileControllers.clear();
    if (!levelInfo) {
        engine::Log::Error("MapSpawner: no level to build");
        return;
    }
    LevelInfo& level = *levelInfo;
    level.MakeMatrixs();
    if (level.tileCount % 3 != 0) {
        engine::Log::Error("Tile count is not divisible by 3");
        return;
    }
    engine::Engine& eng = engine();
    engine::Node* parent = allLayersContainer ? allLayersContainer.get() : node();
    const float offset3D =
        level.displayIn3D && GameInformation::Instance() ? GameInformation::Instance()->_3DTranslateOffset : 0.f;
    // Only a reservation to avoid regrowing; larger layers still fit.
    tileControllers.reserve(static_cast<size_t>(level.layerCount) * 81);
    for (int i = level.layerCount - 1; i >= 0; --i) {
        engine::Node* container = eng.Instantiate(layerContainerTemplate, parent);
        // Layer 0 stays in place and each higher one shifts further: with an offset of 4, layer 2
        // moves by (-8, 8).
        if (level.displayIn3D) container->anchoredPosition += engine::Vec2{-1, 1} * (static_cast<float>(i) * offset3D);
        const engine::Vec2Int size = level.getLayerSize(i);
        if (auto* grid = container->GetComponent<engine::GridLayoutGroup>()) {
            grid->constraint = engine::GridLayoutGroup::Constraint::FixedColumnCount;
            // The column count must equal the layer's width, as the cells are added row by row and
            // wrap by it.
            grid->constraintCount = size.x;
        }
        layers.emplace_back(container);
        auto& revealed = tileControllerRevealedInLayers.emplace_back();
        const LayerMatrix& grid = level.layerMatrixList[static_cast<size_t>(i)];
        const int h = grid.rows(), w = grid.columns();
        engine::Engine::BuildScope scope(eng);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                engine::Node* tileNode = eng.Instantiate(tileTemplate, container);
                auto* tile = tileNode->GetComponent<TileController>();
                if (!tile) {
                    engine::Log::Error("MapSpawner: the tile template has no TileController");
                    return;
                }
                tile->layer = i;
                tile->pos = {x, y};
                // The matrix rows are read in reverse: in a layer of 3 rows, y 0 takes row 2 and y
                // 2 takes row 0.
                if (grid(h - 1 - y, x) == 1) {
                    tile->state = TileState::Revealed;
                    revealed.emplace_back(tile);
                } else {
                    // Empty cells still get a node, which holds their place in the grid; code that
                    // walks tileControllers has to skip them by state.
                    tile->state = TileState::Empty;
                }
                tile->Refresh();
                tileControllers.emplace_back(tile);
            }
    }
    // Layer 0 draws first, the top layer last.
    const int count = static_cast<int>(layers.size());
    for (int j = 0; j < count; ++j)
        if (engine::Node* c = layers[static_cast<size_t>(j)].get()) c->SetSiblingIndex(count - 1 - j);
}

// Board entry i belongs to the i-th tile that is not empty, in tileControllers order, so neither
// that order nor the empty cells may change between SpawnTile and this call. On a size mismatch no
// tile is touched.
void MapSpawner::ShowDeal(const DealtBoard& board, const TileDeal& deal, const ChapterInfo* chapter) {
    std::vector<TileController*> tiles;
    std::unordered_map<const TileController*, size_t> indexOf;
    for (const auto& h : tileControllers)
        if (TileController* t = h.get(); t && t->state != TileState::Empty) {
            indexOf.emplace(t, tiles.size());
            tiles.push_back(t);
        }
    if (tiles.size() != board.size()) return;  // the controller reports the mismatch
    for (size_t i = 0; i < tiles.size(); ++i) {
        TileController* t = tiles[i];
        t->state = board.covered(i) ? TileState::Covered : TileState::Revealed;
        // A negative type or a missing chapter leaves the tile's type as it was.
        if (board.types[i] >= 0 && chapter) t->SetTileType(chapter->FindTileType(board.types[i]));
        if (board.unknown[i]) t->SetUnknown(true);
        t->Refresh();
    }
    // The planted tiles have left the layer lists.
    if (deal.planted.size() != tiles.size()) return;
    for (auto& list : tileControllerRevealedInLayers)
        std::erase_if(list, [&](const engine::Handle<TileController>& h) {
            // A handle whose tile is gone yields null, which is not in the map, so its entry stays
            // in the list.
            auto it = indexOf.find(h.get());
            return it != indexOf.end() && deal.planted[it->second];
        });
}

void MapSpawner::Reset() {
    // Walks the containers in the reverse of their creation, lowest layer first; the tiles are
    // their children.
    for (auto it = layers.rbegin(); it != layers.rend(); ++it)
        if (engine::Node* n = it->get()) engine().Destroy(n);
    layers.clear();
    tileControllers.clear();
}

}  // namespace kestrune
