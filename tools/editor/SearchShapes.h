// The shapes the difficulty search tries: drawn by the level generator or imported from a
// drawing, with a depth that decides how much of the board the layers above hide, then fitted
// into a tile range and to whole triples. Every choice comes from a generator the caller owns,
// so a seed gives the same shape on any thread.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "content/AlternateType.h"
#include "content/LayerArrangeType.h"
#include "content/LayerMatrix.h"
#include "engine/core/Random.h"
#include "engine/picture/Picture.h"
#include "tools/editor/SymmetryType.h"

namespace kestrune::editor {

// What a search may vary; a field left empty is chosen afresh for every shape.
struct ShapeSpace {
    int minTiles = 30, maxTiles = 150;       // both inclusive; made whole triples inside
    int minLayers = 1, maxLayers = 7;        // layer count range (a fixed count: both the same)
    std::optional<int> footprint;            // cells of a full layer's side, 5 to 9
    std::optional<SymmetryType> symmetry;    // generator shapes only
    std::optional<AlternateType> alternate;  // the odd layers' size
    std::vector<engine::Picture> pictures;   // drawings to import; empty: the generator's shapes
    std::vector<std::string> pictureNames;   // how the shapes of each drawing are named
    int minCovered = 0;                      // tiles the layers above hide at the start, at least
};

struct Shape {
    std::vector<LayerMatrix> grids;  // level-image orientation, index 0 = bottom layer
    AlternateType alternate = AlternateType::Both;
    std::string how;  // "generator Four 9x9, 4 layers" or "heart SameSizeUp 8x8, 3 layers"
    int tiles = 0;
    int covered = 0;  // tiles under a tile of the layer above at the start
};

// A shape of the space at `depth` (0: one open layer or a steep pyramid, 1: many layers of
// nearly the same size, most tiles hidden). Draws again a few times when a draw does not fit
// the tile range or the covered count; nothing when none did.
[[nodiscard]] std::optional<Shape> DrawShape(const ShapeSpace& space, double depth, engine::Rng& rng);

// Takes tiles away until the count is at most `maxTiles` and a multiple of 3: the outermost
// cells of the top layer first (the outline stays clean), then, for the last one or two, the
// cells nearest the top layer's centre (a symmetric drawing keeps its symmetry when the centre
// cell is its own mirror). Empty top layers are dropped. Returns the new tile count.
int FitToTriples(std::vector<LayerMatrix>& grids, int maxTiles);

// Tiles covered at the start: any tile of the layer directly above overlaps it.
[[nodiscard]] int CoveredTiles(const std::vector<LayerMatrix>& grids, AlternateType alternate);

}  // namespace kestrune::editor
