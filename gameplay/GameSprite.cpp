#include "gameplay/GameSprite.h"

#include "content/TileArt.h"
#include "engine/ui/UiSystem.h"

namespace kestrune {

engine::Sprite GameSprite::Load(const std::string& assetPath) {
    if (assetPath.empty() || !engine::UiSystem::Current()) return {};
    // Tile pictures follow the player's high-contrast setting; every other picture is as named.
    return engine::Sprite::Load(TileArt::PictureFor(assetPath, TileArt::HighContrast()));
}

}  // namespace kestrune
