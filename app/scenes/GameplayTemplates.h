// The templates of the play scene: the board's layer container and tile, the bar's place holder
// and moving tile picture, and the chapters' play backgrounds by name. Sizes are design pixels.
#pragma once

#include <map>
#include <string>

#include "engine/core/Math.h"
#include "engine/core/Scene.h"

namespace kestrune::gameplayscene {

// One board cell; odd layers use the same cells, half a cell in.
inline constexpr engine::Vec2 kCell{112, 120};
// A place in the bar, and the moving picture that fills it.
inline constexpr engine::Vec2 kSlot{104, 112};
inline constexpr float kSlotSpacing = 8;

[[nodiscard]] engine::NodeTemplate LayerContainerTemplate();
[[nodiscard]] engine::NodeTemplate TileTemplate();
[[nodiscard]] engine::NodeTemplate PickedTileTemplate();
[[nodiscard]] engine::NodeTemplate AnimatedTileTemplate();
[[nodiscard]] std::map<std::string, engine::NodeTemplate> BackgroundTemplates();

}  // namespace kestrune::gameplayscene
