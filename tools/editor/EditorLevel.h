// The level the editor draws: its layer grids (index = layer number, 0 = bottom), the size of the
// odd layers and the 3D flag. Everything the editor does to whole levels works on this plain
// value: adding and removing layers, changing the alternate type (odd layers resized), writing the
// level image, loading a level image or record, the view of uncovered tiles and its counts,
// turning the stack over and the shrinking stack. Being a value, a copy is an undo step.
#pragma once

#include <string>
#include <vector>

#include "content/AlternateType.h"
#include "content/LayerMatrix.h"
#include "content/LevelInfo.h"
#include "engine/picture/Picture.h"
#include "tools/editor/EditorLayerGrid.h"

namespace kestrune::editor {

// Which included tiles a player could pick at the start: per layer, per cell (row-major like the
// grid), 1 = covered by the layer above. revealCount counts the included tiles left uncovered.
struct EditorView {
    std::vector<std::vector<std::uint8_t>> covered;
    int revealCount = 0;
};

// The figures the editor shows while the designer paints.
struct EditorMetrics {
    int tileCount = 0;
    int revealCount = 0;
    int unHiddenActions = 0;
    float difficulty = 0;
};

// The reveal label's colour band: red below 11, yellow 11 to 19, green from 20.
enum class RevealBand { Red, Yellow, Green };
[[nodiscard]] RevealBand RevealBandOf(int revealCount);

class EditorLevel {
public:
    std::vector<EditorLayerGrid> layers;
    AlternateType alternateType = AlternateType::Both;
    bool displayIn3D = false;

    [[nodiscard]] int layerCount() const { return static_cast<int>(layers.size()); }
    [[nodiscard]] engine::Vec2Int LayerSizeFor(int layer) const {
        return LevelInfo::GetLayerSizeBaseOnAlternateType(alternateType, layer % 2 == 0);
    }

    // ---- layers ----
    void SpawnNewLayer();
    void DeleteLayer();  // the top layer; nothing without layers
    void Clear();
    // Resizes every odd layer to the new type's odd size (rows and columns added at the end start
    // empty, removed ones lose their drawing). Even layers are not touched.
    void SetAlternateType(AlternateType type);

    // ---- counts and view ----
    [[nodiscard]] int TileCount() const;
    [[nodiscard]] EditorView View() const;
    // The level's figures from its own level record (same cover relation the game uses).
    [[nodiscard]] EditorMetrics Metrics() const;
    // The level as a record (image and grids built), for the metrics, the solver and test play.
    [[nodiscard]] LevelInfo ToLevelInfo() const;

    // ---- level images ----
    // 9 x layerCount by 9 pixels, 8-bit RGB: included black, empty white; editor row r of a layer
    // h rows high goes to picture row h - 1 - r, so the picture looks like the editor's grid.
    [[nodiscard]] engine::Picture MakeLevelImage() const;
    // Loads a level record: its alternate type and 3D flag, as many layers as it has, and the
    // drawing of every layer (mirrored as painted when a symmetry mode is on).
    void LoadLevelInfo(LevelInfo level, SymmetryType symmetry);
    // A picture alone is read as a level with the Both alternation, not in 3D.
    void LoadLevelImage(const engine::Picture& image, SymmetryType symmetry);
    // Fills the existing layers from grids in level-image orientation (row 0 at the bottom).
    void FillFromGrids(const std::vector<LayerMatrix>& grids, SymmetryType symmetry);

    // ---- whole-stack operations ----
    // Exchanges layer j with layer n-1-j; only with an odd number of layers (else false and the
    // warning "Can only revert level with odd layer count" is logged).
    bool RevertLevel();
    // Layer 0 imported as a shrinking stack of as many layers as there are now (at most 9, so the
    // footprint never shrinks below one cell). False, with `error`, when it cannot be built.
    bool GenerateDecreaseLayers(SymmetryType symmetry, std::string* error = nullptr);

    bool operator==(const EditorLevel&) const = default;
};

}  // namespace kestrune::editor
