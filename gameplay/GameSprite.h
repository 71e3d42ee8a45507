// Sprites of the board, the bar and the labels, by asset path. An empty path gives no sprite;
// without a UI system (bots, tools) nothing is drawn, so nothing is loaded either.
#pragma once

#include <string>

#include "engine/ui/Sprite.h"

namespace kestrune {

struct GameSprite {
    [[nodiscard]] static engine::Sprite Load(const std::string& assetPath);
};

}  // namespace kestrune
