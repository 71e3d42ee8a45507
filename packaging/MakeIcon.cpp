// Build-time helper: the desktop icon in one size, from a shipped tile picture, averaged down
// (every source pixel counts, weighted by its alpha) so small sizes stay clean.
//   make_icon SOURCE.png SIZE OUT.png
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/picture/Picture.h"

// Loads a PNG, shrinks it to a square by averaging the block of source pixels behind each output
// pixel, and saves the result. Width and height scale separately, so a source that isn't square is
// stretched. Exit code 2 means bad arguments, 1 a failed load or save.
int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: make_icon SOURCE.png SIZE OUT.png\n");
        return 2;
    }
    auto loaded = engine::Picture::LoadPng(argv[1]);
    if (!loaded.ok()) {
        std::fprintf(stderr, "make_icon: %s: %s\n", argv[1], loaded.error.c_str());
        return 1;
    }
    const engine::Picture& src = loaded.picture;
    const int size = std::atoi(argv[2]);
    // Text that isn't a number becomes 0 in atoi and is refused here too.
    if (size < 8 || size > 1024 || src.width() <= 0 || src.height() <= 0) {
        std::fprintf(stderr, "make_icon: bad size %s\n", argv[2]);
        return 2;
    }
    engine::Picture out(size, size, {0, 0, 0, 0});
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // From 100 pixels to 8, column 1 covers 12 to 24. The max keeps at least one source
            // pixel when the output is larger than the source.
            int x0 = x * src.width() / size, x1 = std::max(x0 + 1, (x + 1) * src.width() / size);
            int y0 = y * src.height() / size, y1 = std::max(y0 + 1, (y + 1) * src.height() / size);
            double r = 0, g = 0, b = 0, a = 0;
            int n = 0;
            for (int sy = y0; sy < y1; ++sy)
                for (int sx = x0; sx < x1; ++sx, ++n) {
                    engine::Rgba8 p = src.GetPixel(sx, sy);
                    r += p.r * p.a, g += p.g * p.a, b += p.b * p.a, a += p.a;
                }
            engine::Rgba8 o{0, 0, 0, 0};
            if (a > 0) {
                // Dividing by the alpha sum keeps transparent pixels from darkening edges: one
                // opaque red and one clear pixel give red 255, alpha 128.
                o.r = static_cast<std::uint8_t>(std::lround(r / a));
                o.g = static_cast<std::uint8_t>(std::lround(g / a));
                o.b = static_cast<std::uint8_t>(std::lround(b / a));
                o.a = static_cast<std::uint8_t>(std::lround(a / n));
            }
            out.SetPixel(x, y, o);
        }
    std::string error;
    if (!out.SavePng(argv[3], &error)) {
        std::fprintf(stderr, "make_icon: %s: %s\n", argv[3], error.c_str());
        return 1;
    }
    return 0;
}
