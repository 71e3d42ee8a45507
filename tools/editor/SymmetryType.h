// The drawing symmetry of the level editor: a painted cell is mirrored across the layer's middle
// row (TwoHorizontal), middle column (TwoVertical) or both (Four).
#pragma once

#include <optional>
#include <string_view>

namespace kestrune::editor {

enum class SymmetryType : int { None = 0, TwoHorizontal = 1, TwoVertical = 2, Four = 3 };

[[nodiscard]] std::string_view SymmetryTypeName(SymmetryType type);
[[nodiscard]] std::optional<SymmetryType> ParseSymmetryType(std::string_view name);

}  // namespace kestrune::editor
