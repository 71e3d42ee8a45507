// Level images built from lists of tile cells, temporary folders, and small file helpers for
// the content tests.
#pragma once

#include "tests/support/TempFiles.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "content/LevelInfo.h"
#include "engine/picture/Picture.h"

namespace kestrune::test {

struct Cell {
    int layer, x, y;  // y counts from the bottom of the image
};

inline constexpr engine::Rgba8 kWhite{255, 255, 255, 255};
inline constexpr engine::Rgba8 kBlack{0, 0, 0, 255};

// A white image of `layers` bands (or `width` pixels) and `height` rows with black tiles.
[[nodiscard]] engine::Picture LevelImage(int layers, const std::vector<Cell>& tiles, int width = -1, int height = 9);
// Every cell of a layer of the given size.
[[nodiscard]] std::vector<Cell> Full(int layer, engine::Vec2Int size);
[[nodiscard]] std::vector<Cell> Concat(std::vector<std::vector<Cell>> parts);
// A level with its grids built.
[[nodiscard]] LevelInfo MakeLevel(const engine::Picture& image, AlternateType alternate = AlternateType::Both);

}  // namespace kestrune::test
