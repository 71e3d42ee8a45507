// Names of the help items as the catalogue file writes them.
#include "content/HelpItemType.h"

namespace kestrune {

std::string_view HelpItemTypeName(HelpItemType type) {
    switch (type) {
        case HelpItemType::Undo: return "Undo";
        case HelpItemType::Hint: return "Hint";
        case HelpItemType::Shuffle: return "Shuffle";
    }
    return "?";
}

std::optional<HelpItemType> ParseHelpItemType(std::string_view name) {
    if (name == "Undo") return HelpItemType::Undo;
    if (name == "Hint") return HelpItemType::Hint;
    if (name == "Shuffle") return HelpItemType::Shuffle;
    return std::nullopt;
}

}  // namespace kestrune
