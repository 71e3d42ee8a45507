/*
 * Turns a level or a plain tile list into a BoardLayout, then deals tile types and question marks
 * onto it. Both builders store tiles top layer first and finish with LinkCover, which records who
 * covers whom. DealBoard feeds that layout and the rules to a TileDeal, translates its result into
 * type ids and draws the question marks last. A tile's index in the layout's tiles is its identity
 * throughout: the layer lists, cover links, dealt types and question marks all use it.
 */
#include "gameplay/model/Board.h"

#include <algorithm>

#include "content/CoverGeometry.h"
#include "gameplay/model/TileDeal.h"

namespace kestrune {
namespace {

// Fills over/under from the cells each tile holds: only the layer directly above covers.
void LinkCover(BoardLayout& b, engine::Vec2Int evenSize, engine::Vec2Int oddSize) {
    const int layers = b.layerCount;
    std::vector<int> cell(static_cast<size_t>(std::max(layers, 0)) * 81, -1);
    // Flat index into 9 x 9 cells per layer: layer 2, x 3, y 4 is (2 * 9 + 4) * 9 + 3 = 201. There
    // is no range check, so positions must lie within 0 to 8 and layers below layerCount.
    auto at = [&](int layer, engine::Vec2Int p) -> int& {
        return cell[(static_cast<size_t>(layer) * 9 + static_cast<size_t>(p.y)) * 9 + static_cast<size_t>(p.x)];
    };
    // All tiles are entered before any linking, because the tiles come top layer first and those
    // below would otherwise still read as -1.
    for (size_t i = 0; i < b.tiles.size(); ++i) at(b.tiles[i].layer, b.tiles[i].pos) = static_cast<int>(i);
    for (size_t i = 0; i < b.tiles.size(); ++i) {
        BoardLayout::Tile& t = b.tiles[i];
        const int below = t.layer - 1;
        if (below < 0) continue;
        const engine::Vec2Int belowSize = below % 2 == 0 ? evenSize : oddSize;
        const CoverGeometry::Candidates c = CoverGeometry::GetCandidates(t.pos, t.layer, below, oddSize);
        for (int k = 0; k < c.count; ++k) {
            const engine::Vec2Int p = c.cells[static_cast<size_t>(k)];
            // Candidates can fall off the edge of the layer below, so they are dropped before the
            // unchecked lookup.
            if (!LevelInfo::posInside(belowSize, p)) continue;
            const int u = at(below, p);
            if (u < 0) continue;
            // Each link is stored from both sides: the upper tile lists the lower one, and the
            // lower one counts its covers, so an over of 0 means uncovered.
            t.under[t.underCount++] = u;
            ++b.tiles[static_cast<size_t>(u)].over;
        }
    }
}

}  // namespace

BoardLayout BoardLayout::FromLevel(LevelInfo& level) {
    level.MakeMatrixs();
    BoardLayout b;
    b.layerCount = level.layerCount;
    b.tileCount = level.tileCount;
    b.wholeTriples = level.tileCount % 3 == 0;
    // A tile count that is not a multiple of 3, such as 20, yields a layout without tiles, on
    // which DealBoard deals nothing.
    if (!b.wholeTriples || level.layerCount <= 0) return b;
    for (int i = level.layerCount - 1; i >= 0; --i) {
        auto& list = b.byLayer.emplace_back();
        const LayerMatrix& grid = level.layerMatrixList[static_cast<size_t>(i)];
        // With h = 8, board row 0 reads grid row 7.
        const int h = grid.rows(), w = grid.columns();
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (grid(h - 1 - y, x) == 1) {
                    // The index is taken before the push, so it is the one the new tile gets.
                    list.push_back(static_cast<int>(b.tiles.size()));
                    b.tiles.push_back({i, {x, y}});
                }
    }
    // A single-layer level has no odd layer to ask about; the even size stands in and is never
    // used, as layer 0 has nothing below it.
    LinkCover(b, level.getLayerSize(0), level.layerCount > 1 ? level.getLayerSize(1) : level.getLayerSize(0));
    return b;
}

// Unlike FromLevel, this keeps the tiles even when they do not form whole triples. Indices follow
// layers, not the input: layers 0, 1, 0 with layerCount 2 put the second input tile at index 0,
// then the first and third at 1 and 2.
BoardLayout BoardLayout::FromTiles(const std::vector<std::pair<int, engine::Vec2Int>>& layerAndPos, int layerCount,
                                   AlternateType alternate) {
    BoardLayout b;
    b.layerCount = layerCount;
    b.tileCount = static_cast<std::int32_t>(layerAndPos.size());
    b.wholeTriples = b.tileCount % 3 == 0;
    for (int i = layerCount - 1; i >= 0; --i) {
        auto& list = b.byLayer.emplace_back();
        for (const auto& [layer, pos] : layerAndPos)
            if (layer == i) {
                list.push_back(static_cast<int>(b.tiles.size()));
                b.tiles.push_back({layer, pos});
            }
    }
    LinkCover(b, LevelInfo::GetLayerSizeBaseOnAlternateType(alternate, true),
              LevelInfo::GetLayerSizeBaseOnAlternateType(alternate, false));
    return b;
}

// Type ids are simply 0 to typeCount - 1. The multiplier, addition and secondTutorialMap keep
// their defaults here; a caller that needs others sets them afterwards.
DealRules DealRules::FromLevel(const LevelInfo& level, int typeCount) {
    DealRules r;
    r.levelName = !level.assetPath.empty() ? level.assetPath : "#" + std::to_string(level.index);
    for (int i = 0; i < typeCount; ++i) r.typeIds.push_back(i);
    r.usedTileTypeCount = level.usedTileTypeCount;
    r.minNumberOfTileComboStayOn3Layer = level.minNumberOfTileComboStayOn3Layer;
    r.minNumberOfTileComboStayOn2Layer = level.minNumberOfTileComboStayOn2Layer;
    r.unknownTileCount = level.unknownTileCount;
    return r;
}

DealtBoard DealBoard(std::shared_ptr<const BoardLayout> layout, const DealRules& rules, engine::Rng& rng) {
    DealtBoard out;
    TileDeal scratch;
    DealBoard(std::move(layout), rules, rng, out, scratch);
    return out;
}

void DealBoard(std::shared_ptr<const BoardLayout> layout, const DealRules& rules, engine::Rng& rng, DealtBoard& out,
               TileDeal& deal) {
    // From here on the layout is reached through out, since the moved-from parameter is empty. It
    // must not be null.
    out.layout = std::move(layout);
    out.problems.clear();
    const BoardLayout& b = *out.layout;
    const size_t n = b.tiles.size();
    out.types.assign(n, -1);
    out.unknown.assign(n, false);
    if (n == 0) return;
    // The deal and the question marks draw from this one generator, so their order affects the
    // board. The pointer stays in deal after the return.
    deal.rng = &rng;
    deal.logProblems = false;
    deal.levelName = rules.levelName;
    deal.candidates.clear();
    // Candidates follow the layout's tile order, so deal.types can be read back by the same index.
    for (const auto& t : b.tiles) deal.candidates.push_back({t.layer, t.over > 0});
    deal.byLayer = b.byLayer;
    deal.tileCount = b.tileCount;
    deal.typeCount = static_cast<std::int32_t>(rules.typeIds.size());
    deal.usedTileTypeCount = rules.usedTileTypeCount;
    deal.multiplier = rules.multiplier;
    deal.addition = rules.addition;
    deal.minNumberOfTileComboStayOn3Layer = rules.minNumberOfTileComboStayOn3Layer;
    deal.minNumberOfTileComboStayOn2Layer = rules.minNumberOfTileComboStayOn2Layer;
    deal.secondTutorialMap = rules.secondTutorialMap;
    deal.Deal();
    out.problems = deal.problems;
    // The deal's types are positions in typeIds: with ids 4, 7, 9 a dealt 1 becomes 7. Anything
    // outside the list leaves the tile at -1.
    for (size_t i = 0; i < n; ++i)
        if (const std::int32_t t = deal.types[i]; t >= 0 && t < static_cast<std::int32_t>(rules.typeIds.size()))
            out.types[i] = rules.typeIds[static_cast<size_t>(t)];
    // The question marks, over all the tiles, after the types (the level start's order of draws).
    if (rules.unknownTileCount > 0) {
        std::vector<int> candidates(n);
        for (size_t i = 0; i < n; ++i) candidates[i] = static_cast<int>(i);
        for (std::int32_t i = 0; i < rules.unknownTileCount; ++i) {
            // Asking for 5 marks on 3 tiles marks all three, then reports the shortage at i = 3.
            if (candidates.empty()) {
                out.problems.push_back(std::to_string(rules.unknownTileCount) +
                                       " question-mark tiles asked for but only " + std::to_string(i) +
                                       " tiles; the rest are left out");
                break;
            }
            const int r = rng.Range(0, static_cast<int>(candidates.size()));
            out.unknown[static_cast<size_t>(candidates[static_cast<size_t>(r)])] = true;
            // Removing the drawn tile keeps it from being marked twice. The rest stay in order, so
            // the same draws give the same marks.
            candidates.erase(candidates.begin() + r);
        }
    }
}

}  // namespace kestrune
