#include "engine/picture/Picture.h"

#include <cmath>
#include <cstring>
#include <exception>
#include <fstream>
#include <iterator>

#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include "engine/core/Log.h"

namespace engine {

Picture::Picture(int width, int height, Rgba8 fill)
    : width_(width < 0 ? 0 : width),
      height_(height < 0 ? 0 : height),
      pixels_(static_cast<size_t>(width_) * static_cast<size_t>(height_), fill) {}

Color Picture::GetPixelColor(int x, int y) const {
    Rgba8 p = GetPixel(x, y);
    return Color::Rgba8(p.r, p.g, p.b, p.a);
}

void Picture::SetPixelColor(int x, int y, Color c) {
    auto q = [](float v) { return static_cast<std::uint8_t>(std::lround(Clamp01(v) * 255.f)); };
    SetPixel(x, y, {q(c.r), q(c.g), q(c.b), q(c.a)});
}

float Picture::GetGrey(int x, int y) const {
    Rgba8 p = GetPixel(x, y);
    return (299.f * p.r + 587.f * p.g + 114.f * p.b) / (1000.f * 255.f);
}

void Picture::Fill(Rgba8 c) { std::fill(pixels_.begin(), pixels_.end(), c); }

Picture Picture::ResizedNearest(int newWidth, int newHeight) const {
    Picture out(newWidth, newHeight);
    if (empty() || out.empty()) return out;
    // Column look-up once per column, not per pixel.
    std::vector<int> sx(static_cast<size_t>(newWidth));
    for (int dx = 0; dx < newWidth; ++dx) {
        long long v = (2LL * dx + 1) * width_ / (2LL * newWidth);
        sx[static_cast<size_t>(dx)] = static_cast<int>(std::min<long long>(v, width_ - 1));
    }
    for (int dy = 0; dy < newHeight; ++dy) {
        long long v = (2LL * dy + 1) * height_ / (2LL * newHeight);
        int sy = static_cast<int>(std::min<long long>(v, height_ - 1));
        const Rgba8* srcRow = &pixels_[Index(0, sy)];
        Rgba8* dstRow = &out.pixels_[out.Index(0, dy)];
        for (int dx = 0; dx < newWidth; ++dx) dstRow[dx] = srcRow[sx[static_cast<size_t>(dx)]];
    }
    return out;
}

Picture::LoadResult Picture::DecodePng(const std::uint8_t* data, size_t size, const std::string& name) {
    LoadResult r;
    if (size < 8 || std::memcmp(data, "\x89PNG\r\n\x1a\n", 8) != 0) {
        r.error = name + ": not a PNG file";
        return r;
    }
    // The header's own size first: stb refuses very large pictures with a misleading reason.
    if (size >= 24 && std::memcmp(data + 12, "IHDR", 4) == 0) {
        auto be32 = [&](size_t at) {
            return (std::uint32_t{data[at]} << 24) | (std::uint32_t{data[at + 1]} << 16) |
                   (std::uint32_t{data[at + 2]} << 8) | std::uint32_t{data[at + 3]};
        };
        const std::uint32_t hw = be32(16), hh = be32(20);
        if (hw == 0 || hh == 0) {
            r.error = name + ": the picture has no pixels (" + std::to_string(hw) + " x " + std::to_string(hh) + ")";
            return r;
        }
        if (static_cast<std::uint64_t>(hw) * hh > static_cast<std::uint64_t>(kMaxPixels)) {
            r.error = name + ": the picture is too large (" + std::to_string(hw) + " x " + std::to_string(hh) +
                      "; at most 8192 x 8192)";
            return r;
        }
    }
    int w = 0, h = 0, comp = 0;
    if (!stbi_info_from_memory(data, static_cast<int>(size), &w, &h, &comp)) {
        r.error = name + ": unreadable PNG (" + std::string(stbi_failure_reason() ? stbi_failure_reason() : "?") + ")";
        return r;
    }
    if (w <= 0 || h <= 0) {
        r.error = name + ": the picture has no pixels (0 x 0)";
        return r;
    }
    if (static_cast<std::int64_t>(w) * h > kMaxPixels) {
        r.error = name + ": the picture is too large (" + std::to_string(w) + " x " + std::to_string(h) +
                  "; at most 8192 x 8192)";
        return r;
    }
    int cw = 0, ch = 0, cc = 0;
    if (stbi_is_16_bit_from_memory(data, static_cast<int>(size))) {
        // stb's own 16 -> 8 bit step keeps the high byte; the nearest 8-bit value is what a
        // thresholded 16-bit picture must read as (grey 0.98999 stays below 0.99).
        stbi_us* wide = stbi_load_16_from_memory(data, static_cast<int>(size), &cw, &ch, &cc, 4);
        if (!wide) {
            r.error = name + ": damaged PNG (" + std::string(stbi_failure_reason() ? stbi_failure_reason() : "?") + ")";
            return r;
        }
        r.picture = Picture(cw, ch);
        auto* out = reinterpret_cast<std::uint8_t*>(r.picture.pixels_.data());
        const size_t n = static_cast<size_t>(cw) * static_cast<size_t>(ch) * 4;
        for (size_t i = 0; i < n; ++i) out[i] = static_cast<std::uint8_t>((std::uint32_t{wide[i]} * 255u + 32767u) / 65535u);
        stbi_image_free(wide);
        return r;
    }
    stbi_uc* pixels = stbi_load_from_memory(data, static_cast<int>(size), &cw, &ch, &cc, 4);
    if (!pixels) {
        r.error = name + ": damaged PNG (" + std::string(stbi_failure_reason() ? stbi_failure_reason() : "?") + ")";
        return r;
    }
    r.picture = Picture(cw, ch);
    std::memcpy(r.picture.pixels_.data(), pixels, static_cast<size_t>(cw) * static_cast<size_t>(ch) * 4);
    stbi_image_free(pixels);
    return r;
}

Picture::LoadResult Picture::LoadPng(const std::filesystem::path& file) {
    LoadResult r;
    // A folder opens as a stream on Linux, and reading it throws from inside the stream buffer.
    std::error_code ec;
    if (std::filesystem::is_directory(file, ec)) {
        r.error = file.string() + ": is a folder, not a file";
        return r;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        r.error = file.string() + ": cannot open the file";
        return r;
    }
    std::vector<std::uint8_t> bytes;
    try {
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    } catch (const std::exception& e) {
        r.error = file.string() + ": reading failed (" + e.what() + ")";
        return r;
    }
    return DecodePng(bytes.data(), bytes.size(), file.string());
}

namespace {
void AppendBytes(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(context);
    auto* p = static_cast<std::uint8_t*>(data);
    out->insert(out->end(), p, p + size);
}
}  // namespace

std::vector<std::uint8_t> Picture::EncodePng() const {
    std::vector<std::uint8_t> out;
    if (empty()) return out;
    stbi_write_png_to_func(AppendBytes, &out, width_, height_, 4, pixels_.data(), width_ * 4);
    return out;
}

bool Picture::SavePng(const std::filesystem::path& file, std::string* error) const {
    auto fail = [&](const std::string& msg) {
        if (error) *error = msg;
        return false;
    };
    if (empty()) return fail(file.string() + ": cannot save a picture with no pixels");
    std::vector<std::uint8_t> bytes = EncodePng();
    if (bytes.empty()) return fail(file.string() + ": PNG encoding failed");
    std::error_code ec;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    std::filesystem::path tmp = file;
    tmp += ".tmp";
    {
        std::ofstream o(tmp, std::ios::binary | std::ios::trunc);
        if (!o) return fail(file.string() + ": cannot write " + tmp.string());
        o.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        o.flush();
        if (!o) {
            std::filesystem::remove(tmp, ec);
            return fail(file.string() + ": writing failed");
        }
    }
    std::filesystem::rename(tmp, file, ec);
    if (ec) {
        std::filesystem::remove(tmp, ec);
        return fail(file.string() + ": cannot replace the file: " + ec.message());
    }
    return true;
}

}  // namespace engine
