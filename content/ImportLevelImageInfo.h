// One picture-to-level import: the source picture, the bottom layer's footprint in cells, the
// number of layers and the stacking rule.
#pragma once

#include "content/LayerArrangeType.h"
#include "engine/core/Math.h"
#include "engine/picture/Picture.h"

namespace kestrune {

struct ImportLevelImageInfo {
    engine::Picture img;
    engine::Vec2Int size{9, 9};  // x = columns, y = rows
    int layerCount = 1;
    LayerArrangeType layerArrangeType = LayerArrangeType::Decreasing;
};

}  // namespace kestrune
