// One layer grid of a level: rows x columns of 0 (empty cell) or 1 (tile), addressed
// grid(y, x) with row 0 at the bottom of the level image and column 0 at the band's left.
#pragma once

#include <cassert>
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"

namespace kestrune {

class LayerMatrix {
public:
    LayerMatrix() = default;
    LayerMatrix(int rows, int columns)
        : rows_(rows), columns_(columns), cells_(static_cast<size_t>(rows * columns), 0) {}

    [[nodiscard]] int rows() const { return rows_; }
    [[nodiscard]] int columns() const { return columns_; }
    // Size as a cell position bound: x = columns, y = rows.
    [[nodiscard]] engine::Vec2Int size() const { return {columns_, rows_}; }

    [[nodiscard]] std::int32_t operator()(int y, int x) const {
        assert(y >= 0 && y < rows_ && x >= 0 && x < columns_);
        return cells_[Index(y, x)];
    }
    std::int32_t& operator()(int y, int x) {
        assert(y >= 0 && y < rows_ && x >= 0 && x < columns_);
        return cells_[Index(y, x)];
    }
    // Reads outside the grid as an empty cell.
    [[nodiscard]] std::int32_t GetOrEmpty(int y, int x) const {
        return (y < 0 || y >= rows_ || x < 0 || x >= columns_) ? 0 : cells_[Index(y, x)];
    }
    [[nodiscard]] int TileCount() const {
        int n = 0;
        for (std::int32_t c : cells_) n += c == 1 ? 1 : 0;
        return n;
    }
    bool operator==(const LayerMatrix&) const = default;

private:
    // In size_t: a product of ints would overflow before it is widened.
    [[nodiscard]] size_t Index(int y, int x) const {
        return static_cast<size_t>(y) * static_cast<size_t>(columns_) + static_cast<size_t>(x);
    }

    int rows_ = 0, columns_ = 0;
    std::vector<std::int32_t> cells_;
};

}  // namespace kestrune
