// The size of a level's odd layers: one column narrower (Horizontal), one row shorter
// (Vertical) or both (Both). Even layers are always full 9 x 9 grids.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace kestrune {

enum class AlternateType : std::int32_t { Both = 0, Horizontal = 1, Vertical = 2 };

// "Both", "Horizontal", "Vertical"; "?" for a value outside the enumeration.
[[nodiscard]] std::string_view AlternateTypeName(AlternateType type);
// Accepts the three names exactly as written above.
[[nodiscard]] std::optional<AlternateType> ParseAlternateType(std::string_view name);

}  // namespace kestrune
