// The order tool's top view of a level: 18 x 18 pixels, two per cell, layers drawn bottom first
// over each other; a tile is blue where a player could pick it at the start and black where the
// layer above covers it. Odd layers are drawn half a cell (one pixel) in from their shortened
// sides, as they lie on the board.
#pragma once

#include "content/AlternateType.h"
#include "engine/picture/Picture.h"

namespace kestrune::editor {

// The cover test uses the level's own alternate type (reading a Horizontal or Vertical level as
// Both would colour its odd layers by the wrong neighbours).
[[nodiscard]] engine::Picture FlattenLevelImage(const engine::Picture& levelImage, AlternateType alternateType);

}  // namespace kestrune::editor
