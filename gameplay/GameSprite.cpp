#include "gameplay/GameSprite.h"

#include "content/TileArt.h"
#include "engine/ui/UiSystem.h"

namespace kestrune {

engine::Sprite GameSprite::Load(const std::string& assetPath) {
    if (assetPath.empty() || !engine::UiSystem::Current()) return {};
    // Tile pictures follow the player's high-contrast setting; every other picture is as named
    // (and looked up as it is: no copy of the path for every tile that flies to the bar).
    if (!TileArt::HighContrast()) return engine::Sprite::Load(assetPath);
    return engine::Sprite::Load(TileArt::PictureFor(assetPath, true));
}

}  // namespace kestrune
