// Names of the import stacking rules as the command line takes them.
#include "content/LayerArrangeType.h"

namespace kestrune {

std::string_view LayerArrangeTypeName(LayerArrangeType type) {
    switch (type) {
        case LayerArrangeType::Decreasing: return "Decreasing";
        case LayerArrangeType::SameSizeUp: return "SameSizeUp";
        case LayerArrangeType::SameSizeDown: return "SameSizeDown";
    }
    return "?";
}

std::optional<LayerArrangeType> ParseLayerArrangeType(std::string_view name) {
    if (name == "Decreasing") return LayerArrangeType::Decreasing;
    if (name == "SameSizeUp") return LayerArrangeType::SameSizeUp;
    if (name == "SameSizeDown") return LayerArrangeType::SameSizeDown;
    return std::nullopt;
}

}  // namespace kestrune
