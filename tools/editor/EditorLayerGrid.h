// The drawing of one editor layer: layerSize.x columns by layerSize.y rows of "included" cells,
// row 0 at the top of the grid as the editor shows it (the level image has row 0 at the bottom;
// MakeLevelImage turns it over). The layer operations designers use (move, shrink, hollow, add or
// remove a row or column, exchange with another layer) and the symmetric painting live here, on
// plain data, so the editor's components stay thin and every operation is tested without a scene.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "tools/editor/SymmetryType.h"

namespace kestrune::editor {

class EditorLayerGrid {
public:
    EditorLayerGrid() = default;
    EditorLayerGrid(int layer, engine::Vec2Int layerSize) { Spawn(layer, layerSize); }

    int layer = 0;

    // A fresh empty grid of the given size (x = columns, y = rows).
    void Spawn(int layerNumber, engine::Vec2Int size);
    [[nodiscard]] engine::Vec2Int layerSize() const { return size_; }
    [[nodiscard]] int columns() const { return size_.x; }
    [[nodiscard]] int rows() const { return size_.y; }

    [[nodiscard]] bool inside(engine::Vec2Int pos) const {
        return pos.x >= 0 && pos.x < size_.x && pos.y >= 0 && pos.y < size_.y;
    }
    // Outside the grid reads as empty.
    [[nodiscard]] bool included(engine::Vec2Int pos) const { return inside(pos) && cells_[Index(pos)] != 0; }
    // Sets one cell and nothing else (a position outside the grid is ignored).
    void SetCell(engine::Vec2Int pos, bool value) {
        if (inside(pos)) cells_[Index(pos)] = value ? 1 : 0;
    }
    // Sets a cell the way a painted tile reports it: with a symmetry mode, the mirrored cells
    // take the same value (they do not mirror again).
    void SetIncluded(engine::Vec2Int pos, bool value, SymmetryType symmetry);
    [[nodiscard]] int TileCount() const;
    void ClearAll();

    // The mirror of v across a side of n cells: 7 - v for 8, 8 - v for 9, 0 otherwise.
    [[nodiscard]] static int CalculateOtherSide(int n, int v);

    // ---- layer operations ----
    // Exchanges the drawings of two grids of the same size (no symmetry).
    void SwapEditorTiles(EditorLayerGrid& other);
    // Shrinks the drawing by one cell on every side (nearest-neighbour resize into the inner
    // (W-2) x (H-2) cells) and leaves an empty ring; the size does not change.
    void ScaleDownLayer();
    // Moves the drawing one cell toward the edge `dir` names: up (0, 1) = toward row 0, down
    // (0, -1), left (-1, 0), right (1, 0); the edge row or column merges with the one moving in.
    void TranslateLayer(engine::Vec2Int dir);
    // Keeps only the included cells that touch an empty cell inside the grid.
    void MakeHollow();
    // A new empty last row / column, or the last one dropped (its drawing is lost).
    void AddRow();
    void AddColumn();
    void RemoveRow();
    void RemoveColumn();

    [[nodiscard]] const std::vector<std::uint8_t>& cells() const { return cells_; }
    bool operator==(const EditorLayerGrid&) const = default;

private:
    [[nodiscard]] size_t Index(engine::Vec2Int pos) const {
        return static_cast<size_t>(pos.y) * static_cast<size_t>(size_.x) + static_cast<size_t>(pos.x);
    }

    engine::Vec2Int size_{0, 0};
    std::vector<std::uint8_t> cells_;  // row-major, row 0 first
};

}  // namespace kestrune::editor
