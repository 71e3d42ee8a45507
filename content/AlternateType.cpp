// Names of the alternate types as designers write them in level records and on the command line.
#include "content/AlternateType.h"

namespace kestrune {

std::string_view AlternateTypeName(AlternateType type) {
    switch (type) {
        case AlternateType::Both: return "Both";
        case AlternateType::Horizontal: return "Horizontal";
        case AlternateType::Vertical: return "Vertical";
    }
    return "?";
}

std::optional<AlternateType> ParseAlternateType(std::string_view name) {
    if (name == "Both") return AlternateType::Both;
    if (name == "Horizontal") return AlternateType::Horizontal;
    if (name == "Vertical") return AlternateType::Vertical;
    return std::nullopt;
}

}  // namespace kestrune
