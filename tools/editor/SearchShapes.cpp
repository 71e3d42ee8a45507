#include "tools/editor/SearchShapes.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "content/GameInformation.h"
#include "content/ImportLevelImageInfo.h"
#include "content/LevelInfo.h"
#include "tools/editor/LevelGenerator.h"

namespace kestrune::editor {

namespace {

constexpr int kDraws = 12;              // draws of one shape before the space is called too tight
constexpr double kPictureSlack = 1.15;  // an import this much over the range is trimmed, not drawn again
constexpr int kSmallestPicture = 4;     // footprint of a drawing at the least

int TileCount(const std::vector<LayerMatrix>& grids) {
    int n = 0;
    for (const LayerMatrix& g : grids) n += g.TileCount();
    return n;
}

AlternateType PickAlternate(const ShapeSpace& space, engine::Rng& rng) {
    if (space.alternate) return *space.alternate;
    return static_cast<AlternateType>(rng.Range(0, 3));
}

// Layer count for a depth: the deep end of the range for deep shapes, give or take one.
int PickLayers(const ShapeSpace& space, double depth, engine::Rng& rng) {
    const int lo = std::max(space.minCovered > 0 ? 2 : 1, space.minLayers);
    const int hi = std::max(lo, space.maxLayers);
    const double at = lo + depth * (hi - lo);
    return std::clamp(static_cast<int>(std::lround(at)) + rng.Range(-1, 2), lo, hi);
}

// Cells in the top layer, ordered by distance from the layer's centre (then row, column).
std::vector<std::pair<int, int>> ByDistance(const LayerMatrix& g, bool outerFirst) {
    std::vector<std::pair<int, int>> cells;
    for (int y = 0; y < g.rows(); ++y)
        for (int x = 0; x < g.columns(); ++x)
            if (g(y, x) == 1) cells.emplace_back(y, x);
    const double cy = (g.rows() - 1) / 2.0, cx = (g.columns() - 1) / 2.0;
    auto dist = [&](const std::pair<int, int>& c) { return std::hypot(c.first - cy, c.second - cx); };
    std::stable_sort(cells.begin(), cells.end(),
                     [&](const auto& a, const auto& b) { return outerFirst ? dist(a) > dist(b) : dist(a) < dist(b); });
    return cells;
}

std::optional<Shape> Finish(std::vector<LayerMatrix> grids, AlternateType alternate, std::string how,
                            const ShapeSpace& space) {
    Shape s;
    s.tiles = FitToTriples(grids, space.maxTiles);
    if (s.tiles < space.minTiles || s.tiles < 3) return std::nullopt;
    s.covered = CoveredTiles(grids, alternate);
    if (s.covered < space.minCovered) return std::nullopt;
    s.grids = std::move(grids);
    s.alternate = alternate;
    s.how = fmt::format("{}, {} layers", how, s.grids.size());
    return s;
}

std::optional<Shape> DrawGenerated(const ShapeSpace& space, double depth, engine::Rng& rng) {
    const int layers = PickLayers(space, depth, rng);
    const AlternateType alternate = PickAlternate(space, rng);
    const SymmetryType symmetry = space.symmetry ? *space.symmetry : static_cast<SymmetryType>(rng.Range(0, 4));
    // The top layer holds `ratio` of the bottom one's tiles: near 1 for deep stacks (the layers
    // hide one another), small for steep pyramids (much lies open).
    const double ratio = std::clamp(0.15 + 0.85 * depth + 0.1 * (rng.Value() - 0.5), 0.1, 1.0);
    const int target = rng.Range(space.minTiles, space.maxTiles + 1);
    const double perLayer = layers > 1 ? 2.0 * target / (layers * (1 + ratio)) : target;
    // The footprint that the bottom layer fills to between half and most of its cells, so the
    // layers stay one compact figure instead of scattered tiles.
    const double fill = 0.5 + 0.35 * rng.Value();
    const int footprint = space.footprint ? std::clamp(*space.footprint, 1, 9)
                                          : std::clamp(static_cast<int>(std::lround(std::sqrt(perLayer / fill))), 4, 9);
    const int cells = footprint * footprint;
    const int bottom = std::clamp(static_cast<int>(std::lround(perLayer)), 1, std::max(1, cells * 9 / 10));
    const int decrement = layers > 1 ? static_cast<int>(std::lround(bottom * (1 - ratio) / (layers - 1))) : 0;
    LevelGeneratorSettings s;
    s.minLayerCount = layers;
    s.maxLayerCount = layers + 1;
    s.minBottomLayerTileCount = bottom;
    s.maxBottomLayerTileCount = bottom + std::max(2, bottom / 8);
    s.minTileCountDecrementEachLayer = decrement;
    s.maxTileCountDecrementEachLayer = decrement + std::max(2, decrement / 4);
    s.footprint = {footprint, footprint};
    s.alternateType = alternate;
    return Finish(GenerateLevelGrids(s, symmetry, rng), alternate,
                  fmt::format("generator {} {}x{}", SymmetryTypeName(symmetry), footprint, footprint), space);
}

std::optional<Shape> DrawImported(const ShapeSpace& space, double depth, engine::Rng& rng) {
    const auto which = static_cast<size_t>(rng.Range(0, static_cast<int>(space.pictures.size())));
    const int layers = PickLayers(space, depth, rng);
    // A drawing needs room to be recognised: 7 to 9 cells unless the space fixes it, smaller
    // only when the stack would hold too many tiles.
    const int largest = space.footprint ? std::clamp(*space.footprint, 1, 9) : rng.Range(7, 10);
    const int smallest = space.footprint ? largest : kSmallestPicture;
    // Deep shapes keep their footprint (SameSize), open ones shrink upward (Decreasing).
    const LayerArrangeType drawn =
        rng.Value() < depth ? (rng.Range(0, 2) == 0 ? LayerArrangeType::SameSizeUp : LayerArrangeType::SameSizeDown)
                            : LayerArrangeType::Decreasing;
    const AlternateType alternate = PickAlternate(space, rng);
    // The drawing stretched a little one way or the other now and then, so one drawing gives
    // more than a handful of levels.
    const int squash = space.footprint ? 0 : rng.Range(-1, 2);
    for (int footprint = largest; footprint >= smallest; --footprint) {
        const engine::Vec2Int size{std::max(1, footprint - std::max(0, squash)),
                                   std::max(1, footprint - std::max(0, -squash))};
        const LayerArrangeType arrange = drawn == LayerArrangeType::Decreasing && layers > std::min(size.x, size.y)
                                             ? LayerArrangeType::SameSizeUp
                                             : drawn;
        ImportLevelImageInfo info;
        info.img = space.pictures[which];
        info.size = size;
        info.layerCount = layers;
        info.layerArrangeType = arrange;
        const GameInformation::ImportResult r = GameInformation::ImportImageIntoLevelImage(info, 0.99f);
        if (!r.ok()) return std::nullopt;
        LevelInfo level;
        level.levelImage = r.picture;
        level.alternateType = alternate;
        level.MakeMatrixs();
        if (level.tileCount > space.maxTiles * kPictureSlack) continue;
        const std::string name =
            which < space.pictureNames.size() ? space.pictureNames[which] : fmt::format("picture {}", which + 1);
        return Finish(std::move(level.layerMatrixList), alternate,
                      fmt::format("{} {} {}x{}", name, LayerArrangeTypeName(arrange), size.x, size.y), space);
    }
    return std::nullopt;
}

}  // namespace

std::optional<Shape> DrawShape(const ShapeSpace& space, double depth, engine::Rng& rng) {
    depth = std::clamp(depth, 0.0, 1.0);
    for (int draw = 0; draw < kDraws; ++draw) {
        std::optional<Shape> s =
            space.pictures.empty() ? DrawGenerated(space, depth, rng) : DrawImported(space, depth, rng);
        if (s) return s;
    }
    return std::nullopt;
}

int FitToTriples(std::vector<LayerMatrix>& grids, int maxTiles) {
    int tiles = TileCount(grids);
    auto dropEmptyTop = [&] {
        while (!grids.empty() && grids.back().TileCount() == 0) grids.pop_back();
    };
    dropEmptyTop();
    while (tiles > maxTiles && !grids.empty()) {
        for (const auto& [y, x] : ByDistance(grids.back(), true)) {
            if (tiles <= maxTiles) break;
            grids.back()(y, x) = 0;
            --tiles;
        }
        dropEmptyTop();
    }
    while (tiles % 3 != 0 && !grids.empty()) {
        for (const auto& [y, x] : ByDistance(grids.back(), false)) {
            if (tiles % 3 == 0) break;
            grids.back()(y, x) = 0;
            --tiles;
        }
        dropEmptyTop();
    }
    return tiles;
}

int CoveredTiles(const std::vector<LayerMatrix>& grids, AlternateType alternate) {
    LevelInfo level;
    level.alternateType = alternate;
    level.layerMatrixList = grids;
    level.levelImage = level.MakeLevelImageFromMatrixs();
    level.MakeMatrixs();
    return level.tileCount - level.GetRevealTileCount();
}

}  // namespace kestrune::editor
