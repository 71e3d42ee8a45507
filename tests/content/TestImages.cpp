// Test level images and temporary folders.
#include "tests/content/TestImages.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace kestrune::test {

// Turns lists of tile cells into pictures and levels for tests. Full and Concat produce the lists,
// LevelImage paints them black on white, and MakeLevel builds a level from the picture.
engine::Picture LevelImage(int layers, const std::vector<Cell>& tiles, int width, int height) {
    engine::Picture p(width >= 0 ? width : 9 * layers, height, kWhite);
    // Each layer is a band 9 pixels wide, so cell {1, 2, 0} lands at x = 11.
    for (const Cell& c : tiles) p.SetPixel(9 * c.layer + c.x, c.y, kBlack);
    return p;
}

std::vector<Cell> Full(int layer, engine::Vec2Int size) {
    std::vector<Cell> cells;
    for (int y = 0; y < size.y; ++y)
        for (int x = 0; x < size.x; ++x) cells.push_back({layer, x, y});
    return cells;
}

std::vector<Cell> Concat(std::vector<std::vector<Cell>> parts) {
    std::vector<Cell> all;
    for (auto& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

LevelInfo MakeLevel(const engine::Picture& image, AlternateType alternate) {
    LevelInfo level;
    level.levelImage = image;
    level.alternateType = alternate;
    // Runs last, once the image and the type are set.
    level.MakeMatrixs();
    return level;
}

}  // namespace kestrune::test
