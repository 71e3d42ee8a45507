// The board as plain data, shared by the rules model, the bot, the solver and the tools: the
// tiles of a level in the order the board builder makes them (layer by layer from the top, each
// layer row by row from the top-left, empty cells left out), the cover relation between them
// (which tiles of the layer directly below each tile lies over), and the deal of tile types and
// question marks over them, drawn from a generator the caller owns.
//
// A BoardLayout is built once per level and only read afterwards, so many games on many threads
// may share one. DealBoard draws exactly what the play scene's level start draws, in the same
// order: the same seed gives the board `deal --seed` prints and the game shows.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "content/LevelInfo.h"
#include "engine/core/Math.h"
#include "engine/core/Random.h"

namespace kestrune {

struct BoardLayout {
    struct Tile {
        std::int32_t layer = 0;
        engine::Vec2Int pos;    // board position: x from the left, y from the top of the layer
        std::int32_t over = 0;  // tiles of the layer directly above that lie over it
        std::int32_t underCount = 0;
        std::int32_t under[4] = {-1, -1, -1, -1};  // tiles of the layer below it lies over
    };
    std::int32_t layerCount = 0;
    std::int32_t tileCount = 0;  // the level's tile count (the tiles below when it is whole triples)
    std::vector<Tile> tiles;     // board order; empty when tileCount is not a multiple of 3
    // Per layer, top layer first: the tiles of that layer (the planting's lists).
    std::vector<std::vector<int>> byLayer;
    bool wholeTriples = true;  // tileCount % 3 == 0: otherwise no board is built

    // Rebuilds the level's grids (MakeMatrixs) and lays out its tiles.
    [[nodiscard]] static BoardLayout FromLevel(LevelInfo& level);
    // Lays out tiles given directly (tests, the solver's small boards): cover from the level's
    // overlap relation with the Both layout unless `alternate` says otherwise.
    [[nodiscard]] static BoardLayout FromTiles(const std::vector<std::pair<int, engine::Vec2Int>>& layerAndPos,
                                               int layerCount, AlternateType alternate = AlternateType::Both);
};

// What the deal reads besides the layout.
struct DealRules {
    std::string levelName;              // names the level in problems
    std::vector<std::int32_t> typeIds;  // the chapter's tile type ids, in chapter order
    std::int32_t usedTileTypeCount = 0;
    std::int32_t multiplier = 1;  // remote "usedTileTypeCountMultiplier"
    std::int32_t addition = 0;    // remote "usedTileTypeCountAddition"
    std::int32_t minNumberOfTileComboStayOn3Layer = 0;
    std::int32_t minNumberOfTileComboStayOn2Layer = 0;
    std::int32_t unknownTileCount = 0;
    bool secondTutorialMap = false;

    // The level's own values; types 0 .. typeCount - 1 unless `typeIds` is filled in afterwards.
    [[nodiscard]] static DealRules FromLevel(const LevelInfo& level, int typeCount);
};

struct DealtBoard {
    std::shared_ptr<const BoardLayout> layout;
    std::vector<std::int32_t> types;  // per tile: its type id (-1: none could be dealt)
    std::vector<bool> unknown;        // per tile: a question-mark tile
    std::vector<std::string> problems;
    [[nodiscard]] size_t size() const { return types.size(); }
    // Covered at the start (a tile of the layer above lies over it).
    [[nodiscard]] bool covered(size_t i) const { return layout->tiles[i].over > 0; }
};

class TileDeal;

// Deals types and question marks as the level start does, drawing from `rng`.
[[nodiscard]] DealtBoard DealBoard(std::shared_ptr<const BoardLayout> layout, const DealRules& rules, engine::Rng& rng);
// The same into `out`, with `scratch` for the deal's own lists: many deals in a row reuse their
// memory (the bots' plays).
void DealBoard(std::shared_ptr<const BoardLayout> layout, const DealRules& rules, engine::Rng& rng, DealtBoard& out,
               TileDeal& scratch);

}  // namespace kestrune
