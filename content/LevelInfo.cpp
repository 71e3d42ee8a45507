// Level image -> layer grids, layer sizes, per-layer tile counts and the centred window size.
#include "content/LevelInfo.h"

#include <algorithm>

namespace kestrune {

using engine::Vec2Int;

// Turns a level image into layer grids and back, and measures the grids. MakeMatrixs cuts the
// image into bands of 9 columns, applies this pixel rule to each cell and fills the grids and the
// tile total together. The other methods read the grids as they stand, so MakeMatrixs must run
// again after the image or the alternate type changes.
bool LevelInfo::IsTilePixel(const engine::Rgba8& p) {
    // Grey 0.299 R + 0.587 G + 0.114 B <= 0.5, in integers (weights x 1000, channels x 255) so
    // that a grey of exactly 0.5 is a tile on every machine.
    const int weighted = 299 * p.r + 587 * p.g + 114 * p.b;
    // 127500 is 0.5 x 1000 x 255. Grey 127 weighs 127000 and is a tile; grey 128 weighs 128000 and
    // is not.
    return weighted <= 127500;
}

void LevelInfo::MakeMatrixs() {
    tileCount = 0;
    layerMatrixList.clear();
    const int width = levelImage.width();
    // Integer division drops an incomplete band: 20 pixels give 2 layers, and the last 2 columns
    // are not read.
    layerCount = width / LAYER_MAX_SIZE;
    if (width < LAYER_MAX_SIZE) {
        layerCount = 0;
        return;
    }
    const int height = levelImage.height();
    layerMatrixList.reserve(static_cast<size_t>(layerCount));
    for (int i = 0; i < layerCount; ++i) {
        const Vec2Int size = GetLayerSizeBaseOnAlternateType(alternateType, i % 2 == 0);
        LayerMatrix grid(size.y, size.x);
        // Rows the image does not have (a picture shorter than 9 pixels) stay empty.
        const int rows = std::min(size.y, height);
        for (int y = 0; y < rows; ++y) {
            for (int x = 0; x < size.x; ++x) {
                // Bands are 9 columns apart even where the grid has only 8: layer 1 starts at
                // column 9, and with 8 columns it leaves column 17 unread.
                if (IsTilePixel(levelImage.GetPixel(LAYER_MAX_SIZE * i + x, y))) {
                    grid(y, x) = 1;
                    ++tileCount;
                }
            }
        }
        layerMatrixList.push_back(std::move(grid));
    }
}

engine::Picture LevelInfo::MakeLevelImageFromMatrixs() const {
    const int layers = static_cast<int>(layerMatrixList.size());
    engine::Picture image(LAYER_MAX_SIZE * layers, LAYER_MAX_SIZE, engine::Rgba8{255, 255, 255, 255});
    for (int i = 0; i < layers; ++i) {
        const LayerMatrix& grid = layerMatrixList[static_cast<size_t>(i)];
        for (int y = 0; y < std::min(grid.rows(), LAYER_MAX_SIZE); ++y)
            for (int x = 0; x < std::min(grid.columns(), LAYER_MAX_SIZE); ++x)
                if (grid(y, x) == 1) image.SetPixel(LAYER_MAX_SIZE * i + x, y, engine::Rgba8{0, 0, 0, 255});
    }
    return image;
}

Vec2Int LevelInfo::GetLayerSizeBaseOnAlternateType(AlternateType alternateType, bool isEven) {
    if (isEven) return {9, 9};
    switch (alternateType) {
        case AlternateType::Both: return {8, 8};
        case AlternateType::Horizontal: return {8, 9};
        case AlternateType::Vertical: return {9, 8};
    }
    // Reached only when the enum holds a value outside its named ones; such a level is sized like
    // Both.
    return {8, 8};
}

Vec2Int LevelInfo::getLayerSize(int layer) const {
    return GetLayerSizeBaseOnAlternateType(alternateType, layer % 2 == 0);
}

std::vector<std::int32_t> LevelInfo::GetLayersTileCount(int maxLayer) const {
    std::vector<std::int32_t> counts;
    // A negative maxLayer is treated as 0 before the cast, which would otherwise make it a huge
    // size.
    counts.reserve(std::max<size_t>(layerMatrixList.size(), maxLayer > 0 ? static_cast<size_t>(maxLayer) : 0));
    for (const LayerMatrix& grid : layerMatrixList) counts.push_back(grid.TileCount());
    while (static_cast<int>(counts.size()) < maxLayer) counts.push_back(0);
    return counts;
}

bool LevelInfo::borderAllEmpty(int border) const {
    for (const LayerMatrix& grid : layerMatrixList) {
        const int w = grid.columns(), h = grid.rows();
        const int c = w / 2, r = h / 2;
        // An 8-cell side has no centre cell: its lines pair up as mirror images (0, 7) ... (4, 3).
        const int cols[2] = {c - border, c + border - (w == 8 ? 1 : 0)};
        const int rows[2] = {r - border, r + border - (h == 8 ? 1 : 0)};
        for (int x : cols)
            for (int y = 0; y < h; ++y)
                if (grid.GetOrEmpty(y, x) == 1) return false;
        // The lines run across the grid, not just around a square. The first and last columns are
        // left out here; the column scan covers them at border 4.
        for (int y : rows)
            for (int x = 1; x <= w - 2; ++x)
                if (grid.GetOrEmpty(y, x) == 1) return false;
    }
    return true;
}

std::int32_t LevelInfo::getActualSize() const {
    // Must go from the outside in: the first line pair with a tile sets the size. A lone tile at
    // (2, 4) of a 9 x 9 layer is met at border 2, giving 5.
    for (int border = 4; border >= 0; --border)
        if (!borderAllEmpty(border)) return 2 * border + 1;
    return 0;
}

}  // namespace kestrune
