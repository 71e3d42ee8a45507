#include "engine/ui/SpriteLibrary.h"

#include "engine/core/Engine.h"
#include "engine/platform/DeferredFiles.h"

namespace engine {

SpriteLibrary::SpriteLibrary(std::filesystem::path assetRoot) : root_(std::move(assetRoot)) {}

std::filesystem::path SpriteLibrary::Resolve(const std::string& path) const {
    std::filesystem::path p(path);
    if (p.is_absolute() || root_.empty()) return p;
    return root_ / p;
}

Sprite SpriteLibrary::Load(const std::string& path) {
    auto it = cache_.find(path);
    if (it != cache_.end()) return it->second;
    Engine* engine = Engine::CurrentOrNull();
    Sprite s = LoadFile(Resolve(path), path, engine ? engine->GetService<DeferredFiles>() : nullptr);
    cache_.emplace(path, s);  // a failed load is cached too: the error is written once
    return s;
}

Sprite SpriteLibrary::LoadFile(const std::filesystem::path& file, const std::string& name, DeferredFiles* deferred) {
    // A file on its way has only an empty placeholder yet; its size comes from its package.
    if (int w = 0, h = 0; deferred && deferred->Pending(file) && deferred->PictureSize(file, w, h))
        return Sprite::FromDeferredFile(file, w, h, name, *deferred);
    // A file that does not even start like a PNG is decoded at once, for the error.
    if (int w = 0, h = 0; Picture::ReadPngSize(file, w, h)) return Sprite::FromFile(file, w, h, name);
    auto result = Picture::LoadPng(file);
    if (!result.ok()) return Sprite::Unloadable(file, result.error, name);
    return Sprite::FromPicture(std::make_shared<Picture>(std::move(result.picture)), name);
}

}  // namespace engine
