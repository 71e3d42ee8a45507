// Sprites loaded from PNG files, cached by path. Relative paths are taken from the asset root
// (the folder that holds Assets/). A file that is missing or undecodable is reported once, by
// name, and answered with the placeholder checker from then on. A file the platform has not got
// yet (DeferredFiles, a service of the running engine) is a sprite that waits for it.
#pragma once

#include <filesystem>
#include <map>
#include <string>

#include "engine/ui/Sprite.h"

namespace engine {

class DeferredFiles;

class SpriteLibrary {
public:
    explicit SpriteLibrary(std::filesystem::path assetRoot = ".");

    [[nodiscard]] Sprite Load(const std::string& path);
    [[nodiscard]] const std::filesystem::path& assetRoot() const { return root_; }
    [[nodiscard]] std::filesystem::path Resolve(const std::string& path) const;
    void Clear() { cache_.clear(); }
    [[nodiscard]] size_t size() const { return cache_.size(); }

    // Loads without a cache: the sprite, or the placeholder after logging the error; a file
    // that `deferred` holds as pending gives a sprite that waits for it.
    [[nodiscard]] static Sprite LoadFile(const std::filesystem::path& file, const std::string& name,
                                         DeferredFiles* deferred = nullptr);

private:
    std::filesystem::path root_;
    std::map<std::string, Sprite> cache_;
};

}  // namespace engine
