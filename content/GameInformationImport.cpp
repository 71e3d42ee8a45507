// Picture import into level images: nearest-neighbour shrinking to the footprint, black-and-white
// thresholding and stacking into layers (Decreasing, SameSizeUp, SameSizeDown). All on the CPU.
#include <cmath>

#include <fmt/format.h>

#include "content/GameInformation.h"

namespace kestrune {

using engine::Picture;
using engine::Rgba8;
using engine::Vec2Int;

Picture GameInformation::ResizeTexturePointFilter(const Picture& source, int newWidth, int newHeight) {
    return source.ResizedNearest(newWidth, newHeight);
}

Picture GameInformation::TurnBlackAndWhite(const Picture& tex, float blackThreshold) {
    Picture out = tex;
    // Grey in integers scaled by 255 x 1000 (the weights are 0.299, 0.587, 0.114), so a grey of
    // exactly the threshold compares as equal, not a rounding error above it.
    const double greyLimit = static_cast<double>(blackThreshold) * 255000.0;
    const double alphaLimit = 0.01 * 255.0;
    constexpr Rgba8 kWhite{255, 255, 255, 255};
    constexpr Rgba8 kBlack{0, 0, 0, 255};
    for (Rgba8& p : out.pixels()) {
        const int grey = 299 * p.r + 587 * p.g + 114 * p.b;
        p = (grey > greyLimit || p.a <= alphaLimit) ? kWhite : kBlack;
    }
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

    Vec2Int f = size;
    Picture p = TurnBlackAndWhite(ResizeTexturePointFilter(importInfo.img, f.x, f.y), blackThreshold);
    constexpr int kBand = LevelInfo::LAYER_MAX_SIZE;
    // Cells an odd layer does not have (its band's last column and top row) stay white: empty.
    Picture out(kBand * layerCount, kBand, Rgba8{255, 255, 255, 255});
    int s = 0;
    for (int k = 0; k < layerCount; ++k) {
        if (arrange == LayerArrangeType::Decreasing && k >= 1) {
            f = Vec2Int{f.x - 1, f.y - 1};
            p = TurnBlackAndWhite(ResizeTexturePointFilter(p, f.x, f.y), blackThreshold);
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
                    if (px >= 0 && px < p.width() && py >= 0 && py < p.height()) c = p.GetPixel(px, py);
                }
                c.a = 255;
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
