/*
 * Builds random layer grids from the bottom up. One draw fixes the number of layers and another
 * the picks for the bottom layer; each layer sets that many random cells plus their mirror cells,
 * and the pick count falls before the next. The settings count tiles while the loop counts picks,
 * and PickDivisor converts between them. All draws come from one generator in a fixed order, so
 * adding or moving one changes the levels a given generator state yields.
 */
#include "tools/editor/LevelGenerator.h"

#include <algorithm>

#include "content/LevelInfo.h"
#include "engine/core/Random.h"
#include "tools/editor/EditorLayerGrid.h"

namespace kestrune::editor {

using engine::Vec2Int;

int PickDivisor(SymmetryType symmetry) {
    switch (symmetry) {
        case SymmetryType::None: return 1;
        case SymmetryType::TwoHorizontal:
        case SymmetryType::TwoVertical: return 2;
        case SymmetryType::Four: return 4;
    }
    return 1;
}

namespace {

struct Window {
    int offset = 0, length = 0;
};

// The footprint along one direction of a layer of n cells: centred, one cell shorter on a
// shortened (8-cell) side so that it lies over the same even cells.
Window WindowFor(int footprint, int n) {
    const int f = std::clamp(footprint, 1, 9);
    // A footprint of 6 gives cells 1 to 6 on a 9-cell side and 1 to 5 on an 8-cell side; a
    // footprint of 1 still keeps one cell on both.
    const int length = n == 9 ? f : std::max(1, std::min(n, f - 1));
    return {(n - length) / 2, length};
}

}  // namespace

std::vector<LayerMatrix> GenerateLevelGrids(const LevelGeneratorSettings& s, SymmetryType symmetry) {
    return GenerateLevelGrids(s, symmetry, engine::Random::Shared());
}

std::vector<LayerMatrix> GenerateLevelGrids(const LevelGeneratorSettings& s, SymmetryType symmetry, engine::Rng& rng) {
    std::vector<LayerMatrix> result;
    const int layers = rng.Range(s.minLayerCount, s.maxLayerCount);
    if (layers <= 0) return result;
    const int k = PickDivisor(symmetry);
    // With four-way symmetry, 20 to 64 tiles become 5 to 15 picks, as the upper end is exclusive.
    int n = rng.Range(s.minBottomLayerTileCount / k, s.maxBottomLayerTileCount / k);
    for (int i = 0; i < layers; ++i) {
        const Vec2Int size = LevelInfo::GetLayerSizeBaseOnAlternateType(s.alternateType, i % 2 == 0);
        LayerMatrix grid(size.y, size.x);
        const Window wx = WindowFor(s.footprint.x, size.x), wy = WindowFor(s.footprint.y, size.y);
        auto freeCells = [&] {
            int free = 0;
            for (int r = wy.offset; r < wy.offset + wy.length; ++r)
                for (int c = wx.offset; c < wx.offset + wx.length; ++c) free += grid(r, c) == 0 ? 1 : 0;
            return free;
        };
        // The free-cell test must come before each pick: in a full window the do-while below would
        // never end.
        for (int p = 0; p < n && freeCells() > 0; ++p) {
            int row = 0, column = 0;
            do {
                row = wy.offset + rng.Range(0, wy.length);
                column = wx.offset + rng.Range(0, wx.length);
            } while (grid(row, column) == 1);
            const int row2 = EditorLayerGrid::CalculateOtherSide(size.y, row);
            const int column2 = EditorLayerGrid::CalculateOtherSide(size.x, column);
            grid(row, column) = 1;
            if (symmetry == SymmetryType::TwoHorizontal || symmetry == SymmetryType::Four) grid(row2, column) = 1;
            if (symmetry == SymmetryType::TwoVertical || symmetry == SymmetryType::Four) grid(row, column2) = 1;
            if (symmetry == SymmetryType::Four) grid(row2, column2) = 1;
        }
        result.push_back(std::move(grid));
        // Once n drops to 0 or below, the remaining layers are still added, but empty.
        if (n >= 1) n -= rng.Range(s.minTileCountDecrementEachLayer / k, s.maxTileCountDecrementEachLayer / k);
    }
    return result;
}

// The footprint and alternate type keep their defaults.
LevelGeneratorSettings LevelGenerator::Settings() const {
    LevelGeneratorSettings s;
    s.minLayerCount = minLayerCount;
    s.maxLayerCount = maxLayerCount;
    s.minBottomLayerTileCount = minBottomLayerTileCount;
    s.maxBottomLayerTileCount = maxBottomLayerTileCount;
    s.minTileCountDecrementEachLayer = minTileCountDecrementEachLayer;
    s.maxTileCountDecrementEachLayer = maxTileCountDecrementEachLayer;
    return s;
}

}  // namespace kestrune::editor
