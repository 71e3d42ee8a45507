/*
 * Rebuilds the layer grids from the level image with MakeMatrixs, then paints them cell by cell
 * into a white 18 x 18 picture, asking isTileCovered for each tile's colour. Later layers
 * overwrite earlier ones, so the order of the outer loop decides what stays visible.
 */
#include "tools/editor/FlattenLevelImage.h"

#include "content/LevelInfo.h"

namespace kestrune::editor {

engine::Picture FlattenLevelImage(const engine::Picture& levelImage, AlternateType alternateType) {
    LevelInfo level;
    level.levelImage = levelImage;
    level.alternateType = alternateType;
    level.MakeMatrixs();

    engine::Picture out(18, 18, engine::Rgba8{255, 255, 255, 255});
    const engine::Rgba8 black{0, 0, 0, 255}, blue{0, 0, 255, 255};
    // A Horizontal level shifts its odd layers in x only, a Vertical one in y only, Both in x and
    // y.
    const int c0 = alternateType == AlternateType::Vertical ? 0 : 1;
    const int r0 = alternateType == AlternateType::Horizontal ? 0 : 1;
    // Working on cells instead of a doubled picture: each cell is a 2 x 2 block.
    for (int l = 0; l < level.layerCount; ++l) {
        const LayerMatrix& grid = level.layerMatrixList[static_cast<size_t>(l)];
        const bool odd = l % 2 == 1;
        const int dx = odd ? c0 : 0, dy = odd ? r0 : 0;
        for (int y = 0; y < grid.rows(); ++y)
            for (int x = 0; x < grid.columns(); ++x) {
                if (grid(y, x) != 1) continue;
                const engine::Rgba8 colour = level.isTileCovered({x, y}, l) ? black : blue;
                for (int py = 0; py < 2; ++py)
                    for (int px = 0; px < 2; ++px) {
                        // With a shift of 1, cell x = 3 covers pixels 7 and 8.
                        const int ox = 2 * x + px + dx, oy = 2 * y + py + dy;
                        if (ox < 18 && oy < 18) out.SetPixel(ox, oy, colour);
                    }
            }
    }
    return out;
}

}  // namespace kestrune::editor
