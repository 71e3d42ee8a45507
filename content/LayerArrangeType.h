// How picture import stacks layers: shrinking footprints, or the same footprint drifting half a
// cell up or down per layer.
#pragma once

#include <optional>
#include <string_view>

namespace kestrune {

enum class LayerArrangeType : int { Decreasing = 0, SameSizeUp = 1, SameSizeDown = 2 };

[[nodiscard]] std::string_view LayerArrangeTypeName(LayerArrangeType type);
[[nodiscard]] std::optional<LayerArrangeType> ParseLayerArrangeType(std::string_view name);

}  // namespace kestrune
