// Random levels: a random number of layers whose tile counts shrink from the bottom layer up,
// each tile at a random empty cell, mirrored by the editor's symmetry mode. The counts are
// divided by the cells one pick sets (1, 2 or 4). Random numbers come from the shared generator.
//
// Beyond the editor's own generator (always 9 x 9 and 8 x 8 layers), the designers' command line
// may ask for a smaller centred footprint and another alternate type; the defaults give the
// editor's behaviour exactly.
#pragma once

#include <vector>

#include "content/AlternateType.h"
#include "content/LayerMatrix.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "tools/editor/SymmetryType.h"

namespace kestrune::editor {

class LevelEditorSceneController;

struct LevelGeneratorSettings {
    int minLayerCount = 3;  // inclusive
    int maxLayerCount = 7;  // exclusive
    int minBottomLayerTileCount = 20;
    int maxBottomLayerTileCount = 64;
    int minTileCountDecrementEachLayer = 10;
    int maxTileCountDecrementEachLayer = 20;
    // Cells of a full (even) layer that picks may use, centred; odd layers use one cell less in
    // each shortened direction. 9 x 9 is the whole layer.
    engine::Vec2Int footprint{9, 9};
    AlternateType alternateType = AlternateType::Both;
};

// The grids (level-image orientation, index 0 = bottom layer). A layer whose footprint is full
// takes no more picks (the draw would never find an empty cell). The first form draws from the
// shared generator (the editor's Generate); the second from one the caller owns, so a worker
// thread can generate without touching the main thread's numbers.
[[nodiscard]] std::vector<LayerMatrix> GenerateLevelGrids(const LevelGeneratorSettings& settings,
                                                          SymmetryType symmetry);
[[nodiscard]] std::vector<LayerMatrix> GenerateLevelGrids(const LevelGeneratorSettings& settings, SymmetryType symmetry,
                                                          engine::Rng& rng);
// Cells one pick sets in a mode: 1, 2 or 4.
[[nodiscard]] int PickDivisor(SymmetryType symmetry);

class LevelGenerator : public engine::Component {
public:
    engine::Handle<LevelEditorSceneController> sceneController;
    int minLayerCount = 3;
    int maxLayerCount = 7;
    int minBottomLayerTileCount = 20;
    int maxBottomLayerTileCount = 64;
    int minTileCountDecrementEachLayer = 10;
    int maxTileCountDecrementEachLayer = 20;

    // With the editor's current symmetry mode (None without an editor).
    [[nodiscard]] std::vector<LayerMatrix> Generate() const;
    [[nodiscard]] static int CalculateOtherSide(bool isEvenLayer, int val) { return isEvenLayer ? 8 - val : 7 - val; }
    [[nodiscard]] LevelGeneratorSettings Settings() const;
};

}  // namespace kestrune::editor
