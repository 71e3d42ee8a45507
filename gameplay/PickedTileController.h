// A tile's place in the slot bar: an invisible place holder in the bar's row layout. The picture
// the player sees is its animatedTile, which flies here and then follows it.
#pragma once

#include "engine/core/Component.h"

namespace kestrune {

class TileController;
class AnimatedPickedTileController;

class PickedTileController : public engine::Component {
public:
    engine::Handle<TileController> tile;
    engine::Handle<AnimatedPickedTileController> animatedTile;
};

}  // namespace kestrune
