#include "gameplay/GameSprite.h"

#include "engine/ui/UiSystem.h"

namespace kestrune {

engine::Sprite GameSprite::Load(const std::string& assetPath) {
    if (assetPath.empty() || !engine::UiSystem::Current()) return {};
    return engine::Sprite::Load(assetPath);
}

}  // namespace kestrune
