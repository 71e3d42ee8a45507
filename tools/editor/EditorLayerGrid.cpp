/*
 * Holds one layer's drawing as a flat row-major array of 0 and 1 bytes and carries out the
 * painting and layer operations on it. Positions turn into array indexes through the current
 * width, so operations that change the width rebuild the array before they change size_. Reads and
 * writes of single cells go through included and SetCell, which tolerate positions outside the
 * grid; the other code relies on that.
 */
#include "tools/editor/EditorLayerGrid.h"

#include "content/GameInformation.h"
#include "engine/picture/Picture.h"

namespace kestrune::editor {

using engine::Vec2Int;

void EditorLayerGrid::Spawn(int layerNumber, Vec2Int size) {
    layer = layerNumber;
    size_ = size;
    // A negative side counts as zero here, giving an array without cells.
    cells_.assign(static_cast<size_t>(std::max(0, size.x)) * static_cast<size_t>(std::max(0, size.y)), 0);
}

// Column 2 of 8 mirrors to 5; column 4 of 9 is the middle and mirrors to itself.
int EditorLayerGrid::CalculateOtherSide(int n, int v) {
    if (n == 8) return 7 - v;
    if (n == 9) return 8 - v;
    return 0;
}

void EditorLayerGrid::SetIncluded(Vec2Int pos, bool value, SymmetryType symmetry) {
    if (!inside(pos)) return;
    SetCell(pos, value);
    const int mx = CalculateOtherSide(size_.x, pos.x), my = CalculateOtherSide(size_.y, pos.y);
    // Mirrors are written with SetCell, so they cannot trigger further mirroring. In an 8 x 8 grid
    // with Four, painting (1, 2) also sets (6, 2), (1, 5) and (6, 5); erasing spreads the same
    // way.
    switch (symmetry) {
        case SymmetryType::None: break;
        case SymmetryType::TwoHorizontal: SetCell({pos.x, my}, value); break;
        case SymmetryType::TwoVertical: SetCell({mx, pos.y}, value); break;
        case SymmetryType::Four:
            SetCell({mx, pos.y}, value);
            SetCell({pos.x, my}, value);
            SetCell({mx, my}, value);
            break;
    }
}

int EditorLayerGrid::TileCount() const {
    int n = 0;
    // Adding the bytes counts the tiles because a cell holds nothing but 0 or 1.
    for (std::uint8_t c : cells_) n += c;
    return n;
}

void EditorLayerGrid::ClearAll() { std::fill(cells_.begin(), cells_.end(), 0); }

void EditorLayerGrid::SwapEditorTiles(EditorLayerGrid& other) {
    // Grids of different sizes are left unchanged without notice. The layer numbers stay with
    // their grids.
    if (other.size_ == size_) std::swap(cells_, other.cells_);
}

void EditorLayerGrid::ScaleDownLayer() {
    const int w = size_.x, h = size_.y;
    if (w < 3 || h < 3) {
        ClearAll();
        return;
    }
    engine::Picture picture(w, h, engine::Rgba8{255, 255, 255, 255});
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (included({x, y})) picture.SetPixel(x, h - 1 - y, engine::Rgba8{0, 0, 0, 255});
    const engine::Picture small =
        GameInformation::TurnBlackAndWhite(GameInformation::ResizeTexturePointFilter(picture, w - 2, h - 2), 0.99f);
    // The inner area is [1, h - 1) by [1, w - 1): for a side of 8, y0 = 1 and y1 = 7.
    const int y0 = (h - (h - 2)) / 2, y1 = (h + (h - 2)) / 2;
    const int x0 = (w - (w - 2)) / 2, x1 = (w + (w - 2)) / 2;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const bool ring = y < y0 || y >= y1 || x < x0 || x >= x1;
            // The ring test comes first so GetPixel is not asked for a pixel outside the small
            // picture. Its rows run upward: with h = 8, grid row 1 reads picture row 5 and grid
            // row 6 reads row 0.
            SetCell({x, y}, !ring && small.GetPixel(x - 1, h - 2 - y).r == 0);
        }
}

void EditorLayerGrid::TranslateLayer(Vec2Int dir) {
    const int w = size_.x, h = size_.y;
    // (target, source) pairs in the order that lets a drawing move a whole cell in one pass.
    auto move = [&](Vec2Int target, Vec2Int source) {
        // An empty source leaves the target as it is, which is what merges the edge row or column
        // instead of overwriting it.
        if (!included(source)) return;
        SetCell(target, true);
        SetCell(source, false);
    };
    // Work starts at the edge being moved toward, so a target has already given up its own cell.
    // The reverse order would drag one cell across the whole grid.
    if (dir == Vec2Int{0, 1}) {
        for (int y = 0; y <= h - 2; ++y)
            for (int x = 0; x < w; ++x) move({x, y}, {x, y + 1});
    } else if (dir == Vec2Int{0, -1}) {
        for (int y = h - 1; y >= 1; --y)
            for (int x = 0; x < w; ++x) move({x, y}, {x, y - 1});
    } else if (dir == Vec2Int{-1, 0}) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x <= w - 2; ++x) move({x, y}, {x + 1, y});
    } else if (dir == Vec2Int{1, 0}) {
        for (int y = 0; y < h; ++y)
            for (int x = w - 1; x >= 1; --x) move({x, y}, {x - 1, y});
    }
}

void EditorLayerGrid::MakeHollow() {
    // Results go to a second array so that cells already hollowed out do not make their neighbours
    // look like border.
    std::vector<std::uint8_t> next(cells_.size(), 0);
    static constexpr Vec2Int kSides[] = {{0, 1}, {0, -1}, {-1, 0}, {1, 0}};
    for (int y = 0; y < size_.y; ++y)
        for (int x = 0; x < size_.x; ++x) {
            if (!included({x, y})) continue;
            bool border = false;
            for (Vec2Int d : kSides) {
                const Vec2Int n{x + d.x, y + d.y};
                // The grid's edge does not count as empty, so a completely filled layer ends up
                // with no tiles.
                if (inside(n) && !included(n)) border = true;
            }
            next[Index({x, y})] = border ? 1 : 0;
        }
    cells_ = std::move(next);
}

// New tiles start empty without being reported: reporting them (as a freshly woken tile would)
// lets an active symmetry mode mirror "empty" over the opposite row or column and wipe it.
void EditorLayerGrid::AddRow() {
    // The last row sits at the end of the array, so existing indexes stay valid.
    cells_.resize(cells_.size() + static_cast<size_t>(size_.x), 0);
    ++size_.y;
}

void EditorLayerGrid::AddColumn() {
    std::vector<std::uint8_t> next;
    next.reserve((static_cast<size_t>(size_.x) + 1) * static_cast<size_t>(size_.y));
    for (int y = 0; y < size_.y; ++y) {
        // Index still uses the old width here, so size_.x may grow only after the copy. Cell (0,
        // 1) of an 8-wide grid moves from index 8 to 9.
        for (int x = 0; x < size_.x; ++x) next.push_back(cells_[Index({x, y})]);
        next.push_back(0);
    }
    cells_ = std::move(next);
    ++size_.x;
}

void EditorLayerGrid::RemoveRow() {
    if (size_.y <= 0) return;
    --size_.y;
    cells_.resize(static_cast<size_t>(size_.x) * static_cast<size_t>(size_.y));
}

void EditorLayerGrid::RemoveColumn() {
    if (size_.x <= 0) return;
    std::vector<std::uint8_t> next;
    next.reserve(static_cast<size_t>(size_.x - 1) * static_cast<size_t>(size_.y));
    for (int y = 0; y < size_.y; ++y)
        for (int x = 0; x < size_.x - 1; ++x) next.push_back(cells_[Index({x, y})]);
    // The width drops after the copy, for the same reason as in AddColumn.
    cells_ = std::move(next);
    --size_.x;
}

}  // namespace kestrune::editor
