// Picture import into level images: nearest-neighbour shrinking to the footprint, black-and-white
// thresholding and stacking into layers (Decreasing, SameSizeUp, SameSizeDown). All on the CPU.
#include <algorithm>
#include <cmath>
#include <vector>

#include <fmt/format.h>

#include "content/GameInformation.h"

namespace kestrune {

using engine::Picture;
using engine::Rgba8;
using engine::Vec2Int;

Picture GameInformation::ResizeTexturePointFilter(const Picture& source, int newWidth, int newHeight) {
    return source.ResizedNearest(newWidth, newHeight);
}

namespace {

// White where the grey value is above the threshold or the alpha at most 0.01, else black.
// Grey is compared in integers scaled by 255 x 1000 (weights 0.299, 0.587, 0.114): a grey of
// exactly the threshold is not above it, with no rounding in between.
class BlackWhiteRule {
public:
    explicit BlackWhiteRule(float threshold) {
        const double limit = std::floor(static_cast<double>(threshold) * 255000.0);
        // Nothing is above NaN; everything is above a negative limit.
        greyLimit_ = std::isnan(limit) ? 255000 : static_cast<long long>(std::clamp(limit, -1.0, 255000.0));
    }
    [[nodiscard]] Rgba8 Apply(Rgba8 p) const {
        const long long grey = 299LL * p.r + 587LL * p.g + 114LL * p.b;
        return (grey > greyLimit_ || p.a <= kAlphaLimit) ? Rgba8{255, 255, 255, 255} : Rgba8{0, 0, 0, 255};
    }

private:
    static constexpr int kAlphaLimit = 2;  // alpha <= 0.01 x 255
    long long greyLimit_ = 0;
};

// For each of `to` destination indices, the source index of a nearest-neighbour resize from
// `from`: floor((d + 0.5) * from / to).
std::vector<int> SampleMap(int from, int to) {
    std::vector<int> map(static_cast<size_t>(std::max(to, 0)));
    for (int d = 0; d < to; ++d)
        map[static_cast<size_t>(d)] =
            static_cast<int>(std::min<long long>((2LL * d + 1) * from / (2LL * to), from - 1));
    return map;
}

}  // namespace

Picture GameInformation::TurnBlackAndWhite(const Picture& tex, float blackThreshold) {
    Picture out = tex;
    const BlackWhiteRule rule(blackThreshold);
    for (Rgba8& p : out.pixels()) p = rule.Apply(p);
    return out;
}

GameInformation::ImportResult GameInformation::ImportImageIntoLevelImage(const ImportLevelImageInfo& importInfo,
                                                                         float blackThreshold) {
    ImportResult r;
    const Vec2Int size = importInfo.size;
    const int layerCount = importInfo.layerCount;
    if (importInfo.img.empty()) {
        r.error = "the picture has no pixels";
        return r;
    }
    if (size.x < 1 || size.y < 1 || size.x > kMaxImportFootprint || size.y > kMaxImportFootprint) {
        r.error = fmt::format("the footprint {}x{} must be between 1x1 and {}x{} cells", size.x, size.y,
                              kMaxImportFootprint, kMaxImportFootprint);
        return r;
    }
    if (layerCount < 1 || layerCount > kMaxImportLayers) {
        r.error = fmt::format("the layer count {} must be between 1 and {}", layerCount, kMaxImportLayers);
        return r;
    }
    const LayerArrangeType arrange = importInfo.layerArrangeType;
    if (arrange != LayerArrangeType::Decreasing && arrange != LayerArrangeType::SameSizeUp &&
        arrange != LayerArrangeType::SameSizeDown) {
        r.error = fmt::format("unknown layer arrangement {}", static_cast<int>(arrange));
        return r;
    }
    // Each Decreasing layer is one cell smaller: the top one must still be at least 1 x 1.
    if (arrange == LayerArrangeType::Decreasing && layerCount > std::min(size.x, size.y)) {
        r.error = fmt::format("{} decreasing layers need a footprint of at least {}x{} cells, not {}x{}", layerCount,
                              layerCount, layerCount, size.x, size.y);
        return r;
    }
    if (!std::isfinite(blackThreshold)) {
        r.error = "the black threshold is not a number";
        return r;
    }

    // The converter resizes and thresholds the picture once per Decreasing layer. A resize only
    // picks source pixels and the threshold works per pixel, so each layer pixel is one source
    // pixel thresholded once per resize that led to it: composing the index maps gives the same
    // image without touching the rest of a large picture.
    Vec2Int f = size;
    std::vector<int> columns = SampleMap(importInfo.img.width(), f.x);
    std::vector<int> rows = SampleMap(importInfo.img.height(), f.y);
    int passes = 1;
    const BlackWhiteRule rule(blackThreshold);
    constexpr int kBand = LevelInfo::LAYER_MAX_SIZE;
    // Cells an odd layer does not have (its band's last column and top row) stay white: empty.
    Picture out(kBand * layerCount, kBand, Rgba8{255, 255, 255, 255});
    int s = 0;
    for (int k = 0; k < layerCount; ++k) {
        if (arrange == LayerArrangeType::Decreasing && k >= 1) {
            const Vec2Int next{f.x - 1, f.y - 1};
            std::vector<int> c2, r2;
            for (int i : SampleMap(f.x, next.x)) c2.push_back(columns[static_cast<size_t>(i)]);
            for (int i : SampleMap(f.y, next.y)) r2.push_back(rows[static_cast<size_t>(i)]);
            columns = std::move(c2);
            rows = std::move(r2);
            f = next;
            ++passes;
        }
        const int n = k % 2 == 0 ? 9 : 8;
        const int ox = (9 - f.x) / 2, oy = (9 - f.y) / 2;
        const int ex = (f.x + 9) / 2, ey = (f.y + 9) / 2;
        for (int i = 0; i < n; ++i) {
            const int row = i + s;
            for (int j = 0; j < n; ++j) {
                Rgba8 c{255, 255, 255, 255};
                if (!(row < oy || row >= ey || j < ox || j >= ex)) {
                    const int px = j - ox, py = row - oy;
                    if (px >= 0 && px < f.x && py >= 0 && py < f.y) {
                        c = importInfo.img.GetPixel(columns[static_cast<size_t>(px)], rows[static_cast<size_t>(py)]);
                        for (int p = 0; p < passes; ++p) c = rule.Apply(c);
                    }
                }
                out.SetPixel(kBand * k + j, i, c);
            }
        }
        if (arrange == LayerArrangeType::SameSizeUp && k % 2 == 1) --s;
        if (arrange == LayerArrangeType::SameSizeDown && k % 2 == 0) ++s;
    }
    r.picture = std::move(out);
    return r;
}

}  // namespace kestrune
