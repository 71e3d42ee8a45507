// The cover relation between layers and the level metrics built on it, plus the deal limits a
// level must meet before the board can deal it.
#include "content/LevelInfo.h"

#include <fmt/format.h>

#include "content/CoverGeometry.h"

namespace kestrune {

using engine::Vec2Int;

namespace {

// Counts the overlapping tiles without building a list: the metrics call this for every cell.
int CountOverlaps(const LevelInfo& level, Vec2Int tilePos, int srcLayer, int otherLayer) {
    const int layers = static_cast<int>(level.layerMatrixList.size());
    // A layer number outside the list overlaps nothing, so callers may ask about a neighbour that
    // does not exist.
    if (srcLayer < 0 || srcLayer >= layers || otherLayer < 0 || otherLayer >= layers) return 0;
    const LayerMatrix& target = level.layerMatrixList[static_cast<size_t>(otherLayer)];
    // Of two neighbouring layers exactly one is odd, and its size depends on the alternate type,
    // while even layers are 9 x 9. The geometry gets the odd one's size whichever side it is on.
    const Vec2Int oddSize = level.getLayerSize(srcLayer % 2 != 0 ? srcLayer : otherLayer);
    const CoverGeometry::Candidates c = CoverGeometry::GetCandidates(tilePos, srcLayer, otherLayer, oddSize);
    int n = 0;
    // Bounds are tested against the grid itself, so a position off the layer never reads memory.
    for (int i = 0; i < c.count; ++i) {
        const Vec2Int p = c.cells[static_cast<size_t>(i)];
        if (LevelInfo::posInside(target.size(), p) && target(p.y, p.x) == 1) ++n;
    }
    return n;
}

// Visits tiles from the bottom layer up, row by row. The callback must not rebuild the grids,
// because `grid` refers into the list being walked.
template <typename F>
void ForEachTile(const LevelInfo& level, F&& f) {
    for (int layer = 0; layer < static_cast<int>(level.layerMatrixList.size()); ++layer) {
        const LayerMatrix& grid = level.layerMatrixList[static_cast<size_t>(layer)];
        for (int y = 0; y < grid.rows(); ++y)
            for (int x = 0; x < grid.columns(); ++x)
                if (grid(y, x) == 1) f(Vec2Int{x, y}, layer);
    }
}

}  // namespace

// Same rule as CountOverlaps, but returns the cells themselves, in the order of the candidates.
// They are positions in otherLayer's grid, not in srcLayer's.
std::vector<Vec2Int> LevelInfo::getOverlapTileFromAnotherLayer(Vec2Int tilePos, int srcLayer, int otherLayer) const {
    std::vector<Vec2Int> result;
    const int layers = static_cast<int>(layerMatrixList.size());
    if (srcLayer < 0 || srcLayer >= layers || otherLayer < 0 || otherLayer >= layers) return result;
    const LayerMatrix& target = layerMatrixList[static_cast<size_t>(otherLayer)];
    const Vec2Int oddSize = getLayerSize(srcLayer % 2 != 0 ? srcLayer : otherLayer);
    const CoverGeometry::Candidates c = CoverGeometry::GetCandidates(tilePos, srcLayer, otherLayer, oddSize);
    for (int i = 0; i < c.count; ++i) {
        const Vec2Int p = c.cells[static_cast<size_t>(i)];
        // The bounds test has to come first: the grid's own access checks its indices only with an
        // assert.
        if (posInside(target.size(), p) && target(p.y, p.x) == 1) result.push_back(p);
    }
    return result;
}

// Looks only at the layer directly above, so a tile two layers up does not count. Whether tilePos
// itself holds a tile is not checked.
bool LevelInfo::isTileCovered(Vec2Int tilePos, int layer) const {
    // The top layer has nothing above it.
    if (layer >= layerCount - 1) return false;
    return CountOverlaps(*this, tilePos, layer, layer + 1) > 0;
}

std::int32_t LevelInfo::coverTileCount(Vec2Int tilePos, int layer) const {
    if (layer >= layerCount - 1) return 0;
    return CountOverlaps(*this, tilePos, layer, layer + 1);
}

bool LevelInfo::isTileCoveringOtherTiles(Vec2Int tilePos, int layer) const {
    if (layer < 1) return false;
    return CountOverlaps(*this, tilePos, layer, layer - 1) > 0;
}

// Counts the tiles free of any cover from the next layer. Rebuilding first means that grids edited
// by hand are replaced by what levelImage shows.
std::int32_t LevelInfo::GetRevealTileCount() {
    MakeMatrixs();
    int n = 0;
    ForEachTile(*this, [&](Vec2Int p, int layer) { n += isTileCovered(p, layer) ? 0 : 1; });
    return n;
}

std::int32_t LevelInfo::GetNumberOfUnHiddenAction() {
    MakeMatrixs();
    int n = 0;
    // Counts tiles that lie on at least one tile of the layer below; layer 0 adds nothing.
    ForEachTile(*this, [&](Vec2Int p, int layer) { n += (layer >= 1 && isTileCoveringOtherTiles(p, layer)) ? 1 : 0; });
    return n;
}

// Despite the name, counts tiles that have exactly x tiles over them in the next layer. With x = 0
// this equals GetRevealTileCount.
std::int32_t LevelInfo::numberOfTileBeingCoveredByXTile(int x) {
    MakeMatrixs();
    int n = 0;
    ForEachTile(*this, [&](Vec2Int p, int layer) { n += coverTileCount(p, layer) == x ? 1 : 0; });
    return n;
}

float LevelInfo::CalDifficulty() {
    const int unHidden = GetNumberOfUnHiddenAction();
    const int reveal = GetRevealTileCount();
    // Each tile lying on others adds 1 and each uncovered tile takes off 0.5, so the result can be
    // negative: a single layer of 12 tiles gives 0 - 6 = -6.
    return static_cast<float>(unHidden) - 0.5f * static_cast<float>(reveal);
}

// Gathers all problems instead of stopping at the first. With 20 tiles and 4 + 3 planting attempts
// it reports two: 20 leaves a remainder of 2, and 7 attempts exceed 20 / 3 = 6 triples.
std::vector<std::string> LevelInfo::DealLimitProblems() const {
    std::vector<std::string> problems;
    if (tileCount % 3 != 0) problems.push_back(fmt::format("tile count {} is not divisible by 3", tileCount));
    if (usedTileTypeCount < 1)
        problems.push_back(fmt::format("usedTileTypeCount {} deals no tile type", usedTileTypeCount));
    const int triples = tileCount / 3;
    // In 64 bits: a level made in code (not read from a file) may hold any two values.
    const std::int64_t attempts = std::int64_t{minNumberOfTileComboStayOn2Layer} + minNumberOfTileComboStayOn3Layer;
    // Each count is tested by itself, because in the sum a negative one could be hidden by the
    // other.
    if (minNumberOfTileComboStayOn2Layer < 0 || minNumberOfTileComboStayOn3Layer < 0)
        problems.push_back("planting attempts must not be negative");
    else if (attempts > triples)
        problems.push_back(
            fmt::format("{} planting attempts (2-layer + 3-layer) for only {} triples", attempts, triples));
    if (unknownTileCount < 0 || unknownTileCount > tileCount)
        problems.push_back(
            fmt::format("unknownTileCount {} is outside 0..{} (the tile count)", unknownTileCount, tileCount));
    return problems;
}

}  // namespace kestrune
