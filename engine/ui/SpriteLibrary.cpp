#include "engine/ui/SpriteLibrary.h"

#include <cstdint>
#include <cstring>
#include <fstream>

#include "engine/core/Log.h"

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
    Sprite s = LoadFile(Resolve(path), path);
    cache_.emplace(path, s);  // a failed load is cached too: the error is written once
    return s;
}

namespace {
// The pixel size from a PNG's header (its signature and IHDR chunk), or false when the file does
// not start like a PNG of an accepted size: it is then decoded at once, for the error.
bool ReadPngSize(const std::filesystem::path& file, int& width, int& height) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) return false;
    std::ifstream in(file, std::ios::binary);
    unsigned char h[24];
    if (!in.read(reinterpret_cast<char*>(h), sizeof h)) return false;
    static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (std::memcmp(h, kSignature, 8) != 0 || std::memcmp(h + 12, "IHDR", 4) != 0) return false;
    auto be32 = [&](int at) {
        return (std::uint32_t{h[at]} << 24) | (std::uint32_t{h[at + 1]} << 16) | (std::uint32_t{h[at + 2]} << 8) |
               std::uint32_t{h[at + 3]};
    };
    const std::uint32_t w = be32(16), hgt = be32(20);
    if (w == 0 || hgt == 0 || w > 1u << 20 || hgt > 1u << 20 ||
        static_cast<std::int64_t>(w) * static_cast<std::int64_t>(hgt) > Picture::kMaxPixels)
        return false;
    width = static_cast<int>(w);
    height = static_cast<int>(hgt);
    return true;
}
}  // namespace

Sprite SpriteLibrary::LoadFile(const std::filesystem::path& file, const std::string& name) {
    if (int w = 0, h = 0; ReadPngSize(file, w, h)) return Sprite::FromFile(file, w, h, name);
    auto result = Picture::LoadPng(file);
    if (!result.ok()) {
        Log::Error("Sprite '{}' could not be loaded, drawing a placeholder: {}", file.string(), result.error);
        return Sprite::Placeholder(name);
    }
    return Sprite::FromPicture(std::make_shared<Picture>(std::move(result.picture)), name);
}

}  // namespace engine
