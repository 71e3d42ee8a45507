// CPU pictures: RGBA, 8 bits a channel, row 0 at the bottom (y-up, like the design space and the
// level images' layer grids). PNG load accepts every colour type and bit depth PNG allows
// (palette, grey, grey+alpha, RGB, RGBA, 16-bit, interlaced), decoded straight into the
// picture's pixels; errors say in plain words what is wrong with the file. PNG save is atomic.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

struct Rgba8 {
    std::uint8_t r = 0, g = 0, b = 0, a = 255;
    bool operator==(const Rgba8&) const = default;
};

class Picture {
public:
    // Pictures larger than this many pixels are refused when loading (a 30,000 x 30,000 picture
    // would need 3.6 GB): 8192 x 8192.
    static constexpr std::int64_t kMaxPixels = 8192LL * 8192LL;
    // PNG files larger than this are refused before they are read.
    static constexpr std::size_t kMaxFileBytes = 512u << 20;

    Picture() = default;
    Picture(int width, int height, Rgba8 fill = {0, 0, 0, 0});

    [[nodiscard]] int width() const { return width_; }
    [[nodiscard]] int height() const { return height_; }
    [[nodiscard]] bool empty() const { return width_ == 0 || height_ == 0; }

    [[nodiscard]] Rgba8 GetPixel(int x, int y) const { return pixels_[Index(x, y)]; }
    void SetPixel(int x, int y, Rgba8 c) { pixels_[Index(x, y)] = c; }
    [[nodiscard]] Color GetPixelColor(int x, int y) const;
    void SetPixelColor(int x, int y, Color c);
    // Grey value 0..1 as the level format reads it: 0.299 r + 0.587 g + 0.114 b.
    [[nodiscard]] float GetGrey(int x, int y) const;
    void Fill(Rgba8 c);

    [[nodiscard]] const std::vector<Rgba8>& pixels() const { return pixels_; }
    [[nodiscard]] std::vector<Rgba8>& pixels() { return pixels_; }

    // Nearest-neighbour resampling: destination pixel (dx, dy) takes source pixel
    // (floor((dx + 0.5) * W / newWidth), floor((dy + 0.5) * H / newHeight)).
    [[nodiscard]] Picture ResizedNearest(int newWidth, int newHeight) const;

    struct LoadResult;
    [[nodiscard]] static LoadResult LoadPng(const std::filesystem::path& file);
    [[nodiscard]] static LoadResult DecodePng(const std::uint8_t* data, size_t size, const std::string& name);
    // The pixel size a PNG file's header gives (its first 24 bytes), without decoding: false when
    // the file does not start like a PNG of an accepted size (LoadPng then says why).
    [[nodiscard]] static bool ReadPngSize(const std::filesystem::path& file, int& width, int& height);
    // Encodes as 8-bit RGBA PNG. Returns false and sets `error` on failure; the target is then
    // left as it was.
    bool SavePng(const std::filesystem::path& file, std::string* error = nullptr) const;
    [[nodiscard]] std::vector<std::uint8_t> EncodePng() const;

private:
    [[nodiscard]] size_t Index(int x, int y) const {
        return static_cast<size_t>(height_ - 1 - y) * static_cast<size_t>(width_) + static_cast<size_t>(x);
    }
    int width_ = 0, height_ = 0;
    std::vector<Rgba8> pixels_;  // stored top row first, as PNG rows are
};

struct Picture::LoadResult {
    Picture picture;
    std::string error;  // empty on success; names the file and what is wrong
    [[nodiscard]] bool ok() const { return error.empty(); }
};

}  // namespace engine
