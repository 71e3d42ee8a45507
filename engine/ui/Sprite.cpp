#include "engine/ui/Sprite.h"

#include <atomic>

#include "engine/ui/SpriteLibrary.h"
#include "engine/ui/UiSystem.h"

namespace engine {
namespace {
std::uint64_t NextSpriteId() {
    static std::atomic<std::uint64_t> next{1};
    return next.fetch_add(1);
}
const std::string kNoName;
}  // namespace

Sprite Sprite::Load(const std::string& assetPath) {
    if (UiSystem* ui = UiSystem::Current()) return ui->sprites().Load(assetPath);
    return SpriteLibrary::LoadFile(assetPath, assetPath);
}

Sprite Sprite::FromPicture(std::shared_ptr<const Picture> picture, std::string name) {
    Sprite s;
    if (!picture) return s;
    s.data_ = std::make_shared<Data>();
    s.data_->id = NextSpriteId();
    s.data_->picture = std::move(picture);
    s.data_->name = std::move(name);
    return s;
}

Sprite Sprite::Placeholder(std::string name) {
    // 8 x 8 magenta and black squares of 2 px: plainly not art.
    auto pic = std::make_shared<Picture>(8, 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            pic->SetPixel(x, y, ((x / 2 + y / 2) % 2) ? Rgba8{0, 0, 0, 255} : Rgba8{255, 0, 255, 255});
    Sprite s = FromPicture(std::move(pic), std::move(name));
    s.data_->placeholder = true;
    return s;
}

const std::string& Sprite::name() const { return data_ ? data_->name : kNoName; }

Vec2 Sprite::size() const {
    if (empty()) return {0, 0};
    return {static_cast<float>(data_->picture->width()), static_cast<float>(data_->picture->height())};
}

}  // namespace engine
