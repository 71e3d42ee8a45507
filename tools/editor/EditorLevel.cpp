/*
 * Keeps the stack of layer grids and converts it to and from level images and records. Loading
 * runs from LoadLevelImage through LoadLevelInfo, which sets the alternate type, matches the
 * number of layers and then calls FillFromGrids; GenerateDecreaseLayers ends on the same path.
 * View works out cover directly from the grids, while Metrics also builds a full record. A layer's
 * index decides its size by being odd or even, so layers are added and removed at the top.
 */
#include "tools/editor/EditorLevel.h"

#include <algorithm>

#include "content/GameInformation.h"
#include "engine/core/Log.h"

namespace kestrune::editor {

using engine::Vec2Int;

RevealBand RevealBandOf(int revealCount) {
    if (revealCount < 11) return RevealBand::Red;
    if (revealCount < 20) return RevealBand::Yellow;
    return RevealBand::Green;
}

void EditorLevel::SpawnNewLayer() {
    // The count before adding is the new layer's index: with three layers present the new one is
    // number 3, an odd layer.
    const int n = layerCount();
    layers.emplace_back(n, LayerSizeFor(n));
}

void EditorLevel::DeleteLayer() {
    if (!layers.empty()) layers.pop_back();
}

void EditorLevel::Clear() { layers.clear(); }

void EditorLevel::SetAlternateType(AlternateType type) {
    const AlternateType old = alternateType;
    alternateType = type;
    // Choosing the type already in force changes nothing, so odd grids resized by hand keep their
    // size.
    if (old == type) return;
    // The false asks for the odd-layer size, matching the layer % 2 == 0 test in LayerSizeFor.
    const Vec2Int to = LevelInfo::GetLayerSizeBaseOnAlternateType(type, false);
    // Rows first, then columns, over every odd layer: the order of the designers' table.
    for (size_t i = 1; i < layers.size(); i += 2) {
        EditorLayerGrid& g = layers[i];
        while (g.rows() > to.y && g.rows() > 0) g.RemoveRow();
    }
    for (size_t i = 1; i < layers.size(); i += 2) {
        EditorLayerGrid& g = layers[i];
        while (g.columns() > to.x && g.columns() > 0) g.RemoveColumn();
        while (g.columns() < to.x) g.AddColumn();
        while (g.rows() < to.y) g.AddRow();
    }
}

int EditorLevel::TileCount() const {
    int n = 0;
    for (const EditorLayerGrid& g : layers) n += g.TileCount();
    return n;
}

// Looks no further than the next layer up: a tile under a gap there counts as revealed even if a
// higher layer has a tile above it. Tiles of the top layer are all revealed.
EditorView EditorLevel::View() const {
    EditorView view;
    view.covered.resize(layers.size());
    const int top = layerCount() - 1;
    for (int l = 0; l < layerCount(); ++l) {
        const EditorLayerGrid& g = layers[static_cast<size_t>(l)];
        std::vector<std::uint8_t>& covered = view.covered[static_cast<size_t>(l)];
        covered.assign(g.cells().size(), 0);
        const EditorLayerGrid* above = l < top ? &layers[static_cast<size_t>(l) + 1] : nullptr;
        for (int y = 0; y < g.rows(); ++y)
            for (int x = 0; x < g.columns(); ++x) {
                // Empty cells keep 0, the same value as an uncovered tile, so a reader of covered
                // must check the grid as well.
                if (!g.included({x, y})) continue;
                bool isCovered = false;
                if (above) {
                    // The editor's rows count from the top, but odd layers sit centred between the
                    // even rows, so the overlap relation keeps its form.
                    Vec2Int cand[4];
                    int n = 0;
                    const bool odd = l % 2 == 1;
                    // In a neighbouring pair one layer is odd, and its size decides the offset
                    // whether it is the lower or the upper one.
                    const Vec2Int decide = odd ? g.layerSize() : above->layerSize();
                    const int s = odd ? 1 : -1;
                    cand[n++] = {x, y};
                    // An odd 8 x 8 layer is offset both ways, giving four candidates. Tile (3, 4)
                    // of an even layer checks (3, 4), (2, 4), (3, 3) and (2, 3) above; on an odd
                    // layer s is 1 and it checks (3, 4), (4, 4), (3, 5) and (4, 5).
                    if (decide == Vec2Int{8, 8}) {
                        cand[n++] = {x + s, y};
                        cand[n++] = {x, y + s};
                        cand[n++] = {x + s, y + s};
                    } else if (decide.x == 9) {
                        cand[n++] = {x, y + s};
                    } else {
                        cand[n++] = {x + s, y};
                    }
                    // Candidates beyond the upper grid's edge read as empty, so they need no test
                    // here.
                    for (int i = 0; i < n && !isCovered; ++i) isCovered = above->included(cand[i]);
                }
                covered[static_cast<size_t>(y) * static_cast<size_t>(g.columns()) + static_cast<size_t>(x)] =
                    isCovered ? 1 : 0;
                if (!isCovered) ++view.revealCount;
            }
    }
    return view;
}

LevelInfo EditorLevel::ToLevelInfo() const {
    LevelInfo info;
    // The image and type have to be in place before MakeMatrixs builds the record's grids.
    info.levelImage = MakeLevelImage();
    info.alternateType = alternateType;
    info.displayIn3D = displayIn3D;
    info.MakeMatrixs();
    return info;
}

EditorMetrics EditorLevel::Metrics() const {
    EditorMetrics m;
    m.tileCount = TileCount();
    m.revealCount = View().revealCount;
    // Every call draws the level image and builds a record from it, so this costs far more than
    // TileCount.
    LevelInfo info = ToLevelInfo();
    m.unHiddenActions = info.GetNumberOfUnHiddenAction();
    m.difficulty = info.CalDifficulty();
    return m;
}

engine::Picture EditorLevel::MakeLevelImage() const {
    engine::Picture image(LevelInfo::LAYER_MAX_SIZE * layerCount(), LevelInfo::LAYER_MAX_SIZE,
                          engine::Rgba8{255, 255, 255, 255});
    for (int i = 0; i < layerCount(); ++i) {
        const EditorLayerGrid& g = layers[static_cast<size_t>(i)];
        // Layers larger than the image's block are cut to their first rows and columns, so they
        // cannot spill into the next layer's block.
        const int h = std::min(g.rows(), LevelInfo::LAYER_MAX_SIZE);
        const int w = std::min(g.columns(), LevelInfo::LAYER_MAX_SIZE);
        for (int r = 0; r < h; ++r)
            for (int c = 0; c < w; ++c) {
                const std::uint8_t v = g.included({c, r}) ? 0 : 255;
                // Layer 2, column 3 lands on x = 9 * 2 + 3 = 21. Row 0 of a layer 8 high goes to
                // picture row 7, leaving picture row 8 white.
                image.SetPixel(LevelInfo::LAYER_MAX_SIZE * i + c, h - 1 - r, engine::Rgba8{v, v, v, 255});
            }
    }
    return image;
}

void EditorLevel::FillFromGrids(const std::vector<LayerMatrix>& grids, SymmetryType symmetry) {
    for (EditorLayerGrid& g : layers) g.ClearAll();
    // Surplus grids are ignored, and layers without a grid stay empty after the clearing above.
    const size_t n = std::min(grids.size(), layers.size());
    for (size_t l = 0; l < n; ++l) {
        const LayerMatrix& grid = grids[l];
        EditorLayerGrid& g = layers[l];
        const int rows = grid.rows(), cols = grid.columns();
        // Empty cells are mirrored too, so with symmetry on the cell visited last decides its
        // pair. In a full 8-column grid with TwoVertical, column 7 overwrites what column 0 wrote
        // to both.
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < cols; ++c) g.SetIncluded({c, r}, grid(rows - 1 - r, c) == 1, symmetry);
    }
}

void EditorLevel::LoadLevelInfo(LevelInfo level, SymmetryType symmetry) {
    level.MakeMatrixs();
    displayIn3D = level.displayIn3D;
    // The type comes first because SpawnNewLayer sizes new layers by it, and the layer count must
    // match before FillFromGrids, which adds none.
    SetAlternateType(level.alternateType);
    while (layerCount() < level.layerCount) SpawnNewLayer();
    while (layerCount() > level.layerCount) DeleteLayer();
    FillFromGrids(level.layerMatrixList, symmetry);
}

void EditorLevel::LoadLevelImage(const engine::Picture& image, SymmetryType symmetry) {
    LevelInfo level;
    level.levelImage = image;
    LoadLevelInfo(std::move(level), symmetry);
}

bool EditorLevel::RevertLevel() {
    const int n = layerCount();
    // With an odd count, partners are both even or both odd layers: for 5 layers, 0 pairs with 4
    // and 1 with 3, while 2 stays. With 4 layers, 0 would meet 3, a layer of the other kind.
    if (n % 2 == 0) {
        engine::Log::Warning("Can only revert level with odd layer count");
        return false;
    }
    for (int j = 0; j < n / 2; ++j)
        layers[static_cast<size_t>(j)].SwapEditorTiles(layers[static_cast<size_t>(n - 1 - j)]);
    return true;
}

bool EditorLevel::GenerateDecreaseLayers(SymmetryType symmetry, std::string* error) {
    if (layers.empty()) {
        if (error) *error = "No layer 0 to build the stack from";
        return false;
    }
    const EditorLayerGrid& base = layers[0];
    engine::Picture picture(9, 9, engine::Rgba8{255, 255, 255, 255});
    for (int r = 0; r < std::min(9, base.rows()); ++r)
        for (int c = 0; c < std::min(9, base.columns()); ++c)
            if (base.included({c, r})) picture.SetPixel(c, 8 - r, engine::Rgba8{0, 0, 0, 255});
    ImportLevelImageInfo info;
    info.img = std::move(picture);
    info.size = {9, 9};
    // Past nine layers the footprint would shrink below one cell.
    info.layerCount = std::min(layerCount(), 9);
    info.layerArrangeType = LayerArrangeType::Decreasing;
    GameInformation::ImportResult r = GameInformation::ImportImageIntoLevelImage(info, 0.99f);
    // Nothing in the level has changed up to here, so a failed import leaves the drawing as it
    // was.
    if (!r.ok()) {
        if (error) *error = r.error;
        return false;
    }
    // Replaces the whole stack, including layer 0, which base refers to, so base must not be used
    // after this call.
    LoadLevelImage(r.picture, symmetry);
    return true;
}

}  // namespace kestrune::editor
