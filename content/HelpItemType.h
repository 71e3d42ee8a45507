// The three help items. Stored as their numbers in saved data; named in catalogue files.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace kestrune {

enum class HelpItemType : std::int32_t { Undo = 0, Hint = 1, Shuffle = 2 };

[[nodiscard]] std::string_view HelpItemTypeName(HelpItemType type);
[[nodiscard]] std::optional<HelpItemType> ParseHelpItemType(std::string_view name);

}  // namespace kestrune
