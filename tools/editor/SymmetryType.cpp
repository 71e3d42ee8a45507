/*
 * Converts symmetry types to and from their names through one table indexed by the enum's value,
 * so both must keep the same order; an unlisted name gives nullopt.
 */
#include "tools/editor/SymmetryType.h"

#include <array>

namespace kestrune::editor {

namespace {
constexpr std::array<std::string_view, 4> kNames{"None", "TwoHorizontal", "TwoVertical", "Four"};
}

std::string_view SymmetryTypeName(SymmetryType type) {
    const auto i = static_cast<size_t>(type);
    return i < kNames.size() ? kNames[i] : "None";
}

std::optional<SymmetryType> ParseSymmetryType(std::string_view name) {
    for (size_t i = 0; i < kNames.size(); ++i)
        if (kNames[i] == name) return static_cast<SymmetryType>(i);
    return std::nullopt;
}

}  // namespace kestrune::editor
