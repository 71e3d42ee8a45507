/*
 * Rasterizes sprites and text into a picture in memory, with y counted upwards from the bottom
 * while the pixels are stored top row first. BeginFrame sizes and clears the target and resets the
 * clip, so it comes before the frame's draws. DrawSprite sends upright quads to a path with
 * precomputed texel lookups and the others to a per-pixel inverse mapping, while text is built
 * from small filled rectangles. All of them cover a pixel when its centre is inside, stay within
 * the clip bounds and write through the same blending rule.
 */
#include "engine/ui/SoftwareRenderDevice.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/ui/Sprite.h"

namespace engine {
namespace {

// x * y / 255 for 8-bit values, exact for the whole range.
inline int Mul255(int x, int y) {
    // Adding 128 rounds to the nearest value, and the shifts stand in for the division: 200 * 128
    // gives 25728, then (25728 + 100) >> 8 = 100, where the exact quotient is 100.39.
    int t = x * y + 128;
    return (t + (t >> 8)) >> 8;
}

// Source-over with a colour that is not premultiplied. Red 255 at alpha 128 over opaque black
// gives red 128 and alpha 128 + 127 = 255, so an opaque target stays opaque.
inline void Blend(Rgba8& d, int r, int g, int b, int a) {
    if (a >= 255) {
        d = {static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g), static_cast<std::uint8_t>(b), 255};
        return;
    }
    if (a <= 0) return;
    int ia = 255 - a;
    d.r = static_cast<std::uint8_t>(Mul255(r, a) + Mul255(d.r, ia));
    d.g = static_cast<std::uint8_t>(Mul255(g, a) + Mul255(d.g, ia));
    d.b = static_cast<std::uint8_t>(Mul255(b, a) + Mul255(d.b, ia));
    d.a = static_cast<std::uint8_t>(a + Mul255(d.a, ia));
}

inline int To8(float v) { return static_cast<int>(std::lround(Clamp01(v) * 255.f)); }

// First pixel whose centre lies at or after `edge`.
inline int PixelStart(float edge) { return static_cast<int>(std::ceil(edge - 0.5f)); }

// The draw colour converted to 8 bits once per draw, so the pixel loops work in integers.
struct Tint {
    int r, g, b, a;
    explicit Tint(Color c) : r(To8(c.r)), g(To8(c.g)), b(To8(c.b)), a(To8(c.a)) {}
    [[nodiscard]] bool opaqueWhite() const { return r == 255 && g == 255 && b == 255 && a == 255; }
};

}  // namespace

void SoftwareRenderDevice::BeginFrame(int width, int height, Color clear) {
    // The target has at least one pixel, even for a zero or negative size.
    width = std::max(1, width);
    height = std::max(1, height);
    Rgba8 c{static_cast<std::uint8_t>(To8(clear.r)), static_cast<std::uint8_t>(To8(clear.g)),
            static_cast<std::uint8_t>(To8(clear.b)), static_cast<std::uint8_t>(To8(clear.a))};
    if (target_.width() != width || target_.height() != height) target_ = Picture(width, height, c);
    else target_.Fill(c);
    // Must follow the resize, since the full clip is taken from the target's current size.
    SetClip(nullptr);
    spritesDrawn_ = 0;
}

void SoftwareRenderDevice::SetClip(const Rect* clip) {
    int w = target_.width(), h = target_.height();
    if (!clip) {
        clipX0_ = 0, clipY0_ = 0, clipX1_ = w, clipY1_ = h;
        return;
    }
    // Edges are rounded by the same centre rule as sprites, so a clip and a sprite with equal
    // edges cover the same pixels: 10.5 starts at pixel 10, 10.6 at 11. Clamping to the target is
    // what lets the drawing loops index pixels without a bounds test.
    clipX0_ = std::clamp(PixelStart(clip->x), 0, w);
    clipX1_ = std::clamp(PixelStart(clip->xMax()), 0, w);
    clipY0_ = std::clamp(PixelStart(clip->y), 0, h);
    clipY1_ = std::clamp(PixelStart(clip->yMax()), 0, h);
}

// Maximum bounds are exclusive, and a rectangle that is empty after clipping draws nothing.
void SoftwareRenderDevice::FillRect(int x0, int y0, int x1, int y1, Rgba8 c) {
    x0 = std::max(x0, clipX0_), x1 = std::min(x1, clipX1_);
    y0 = std::max(y0, clipY0_), y1 = std::min(y1, clipY1_);
    if (x0 >= x1 || y0 >= y1 || c.a == 0) return;
    int w = target_.width(), h = target_.height();
    Rgba8* px = target_.pixels().data();
    for (int y = y0; y < y1; ++y) {
        // Turns the upward y into a storage row: in a target 100 high, y = 0 is row 99.
        Rgba8* row = px + static_cast<size_t>(h - 1 - y) * static_cast<size_t>(w);
        for (int x = x0; x < x1; ++x) Blend(row[x], c.r, c.g, c.b, c.a);
    }
}

void SoftwareRenderDevice::DrawSprite(const SpriteDraw& draw) {
    if (target_.empty() || draw.color.a <= 0) return;
    // Counted before clipping, so a sprite wholly outside the clip still adds one.
    ++spritesDrawn_;
    if (draw.quad.axisAligned()) DrawAxisAligned(draw);
    else DrawGeneral(draw);
}

void SoftwareRenderDevice::DrawAxisAligned(const SpriteDraw& d) {
    const Quad& q = d.quad;
    float ax = q.axisX.x, ay = q.axisY.y;
    if (ax == 0 || ay == 0) return;
    // An axis may be negative, which mirrors the sprite. With origin 100 and axis -50 the quad
    // covers 50 to 100, and pixel 50 gets u = (50.5 - 100) / -50 = 0.99, the far end of the
    // picture.
    float xa = std::min(q.origin.x, q.origin.x + ax), xb = std::max(q.origin.x, q.origin.x + ax);
    float ya = std::min(q.origin.y, q.origin.y + ay), yb = std::max(q.origin.y, q.origin.y + ay);
    int x0 = std::max(PixelStart(xa), clipX0_), x1 = std::min(PixelStart(xb), clipX1_);
    int y0 = std::max(PixelStart(ya), clipY0_), y1 = std::min(PixelStart(yb), clipY1_);
    if (x0 >= x1 || y0 >= y1) return;
    Tint t(d.color);
    const Picture* pic = d.sprite ? d.sprite->picture() : nullptr;
    if (!pic || pic->empty()) {
        FillRect(x0, y0, x1, y1,
                 {static_cast<std::uint8_t>(t.r), static_cast<std::uint8_t>(t.g), static_cast<std::uint8_t>(t.b),
                  static_cast<std::uint8_t>(t.a)});
        return;
    }
    int tw = pic->width(), th = pic->height();
    // Texel column of each destination column, texel row of each destination row.
    static thread_local std::vector<int> cols, rows;
    // Columns and rows map independently in an upright quad, so each is worked out once rather
    // than per pixel. The vectors are kept between calls to reuse their memory.
    cols.resize(static_cast<size_t>(x1 - x0));
    rows.resize(static_cast<size_t>(y1 - y0));
    for (int x = x0; x < x1; ++x) {
        // Sampled at the pixel centre: for 4 texels drawn 8 pixels wide from 0 with the full uv,
        // pixel 3 has u = 0.4375 and takes texel 1.
        float u = (static_cast<float>(x) + 0.5f - q.origin.x) / ax;
        int sx = static_cast<int>(std::floor((d.uv.x + u * d.uv.width) * static_cast<float>(tw)));
        // Rounding or a uv edge of 1 can land on tw, one past the last texel.
        cols[static_cast<size_t>(x - x0)] = std::clamp(sx, 0, tw - 1);
    }
    for (int y = y0; y < y1; ++y) {
        float v = (static_cast<float>(y) + 0.5f - q.origin.y) / ay;
        int sy = static_cast<int>(std::floor((d.uv.y + v * d.uv.height) * static_cast<float>(th)));
        rows[static_cast<size_t>(y - y0)] = th - 1 - std::clamp(sy, 0, th - 1);  // storage is top row first
    }
    int w = target_.width(), h = target_.height();
    Rgba8* dst = target_.pixels().data();
    const Rgba8* src = pic->pixels().data();
    bool plain = t.opaqueWhite();
    for (int y = y0; y < y1; ++y) {
        Rgba8* drow = dst + static_cast<size_t>(h - 1 - y) * static_cast<size_t>(w);
        const Rgba8* srow = src + static_cast<size_t>(rows[static_cast<size_t>(y - y0)]) * static_cast<size_t>(tw);
        const int* c = cols.data() - x0;
        if (plain) {
            for (int x = x0; x < x1; ++x) {
                Rgba8 s = srow[c[x]];
                // Same result as Blend for an opaque texel, without the call; fully clear texels
                // leave the target as it was.
                if (s.a == 255) drow[x] = s;
                else if (s.a != 0) Blend(drow[x], s.r, s.g, s.b, s.a);
            }
        } else {
            for (int x = x0; x < x1; ++x) {
                Rgba8 s = srow[c[x]];
                Blend(drow[x], Mul255(s.r, t.r), Mul255(s.g, t.g), Mul255(s.b, t.b), Mul255(s.a, t.a));
            }
        }
    }
}

void SoftwareRenderDevice::DrawGeneral(const SpriteDraw& d) {
    const Quad& q = d.quad;
    // A zero determinant means parallel or zero-length axes: the quad has no area and the basis
    // cannot be inverted.
    float det = q.axisX.x * q.axisY.y - q.axisX.y * q.axisY.x;
    if (det == 0) return;
    Vec2 corners[4] = {q.origin, q.origin + q.axisX, q.origin + q.axisY, q.origin + q.axisX + q.axisY};
    float xa = corners[0].x, xb = xa, ya = corners[0].y, yb = ya;
    for (auto& c : corners) {
        xa = std::min(xa, c.x), xb = std::max(xb, c.x);
        ya = std::min(ya, c.y), yb = std::max(yb, c.y);
    }
    // The loops walk the clipped bounding box of the four corners; the u and v test below drops
    // the pixels outside the quad itself.
    int x0 = std::max(PixelStart(xa), clipX0_), x1 = std::min(PixelStart(xb), clipX1_);
    int y0 = std::max(PixelStart(ya), clipY0_), y1 = std::min(PixelStart(yb), clipY1_);
    if (x0 >= x1 || y0 >= y1) return;
    // (u, v) = inverse basis applied to (p - origin).
    float iux = q.axisY.y / det, iuy = -q.axisY.x / det, ivx = -q.axisX.y / det, ivy = q.axisX.x / det;
    Tint t(d.color);
    const Picture* pic = d.sprite ? d.sprite->picture() : nullptr;
    bool solid = !pic || pic->empty();
    int tw = solid ? 1 : pic->width(), th = solid ? 1 : pic->height();
    int w = target_.width(), h = target_.height();
    Rgba8* dst = target_.pixels().data();
    for (int y = y0; y < y1; ++y) {
        Rgba8* drow = dst + static_cast<size_t>(h - 1 - y) * static_cast<size_t>(w);
        float py = static_cast<float>(y) + 0.5f - q.origin.y;
        for (int x = x0; x < x1; ++x) {
            float px = static_cast<float>(x) + 0.5f - q.origin.x;
            float u = iux * px + iuy * py, v = ivx * px + ivy * py;
            // The far edges are excluded, in keeping with the exclusive maximum of the pixel
            // ranges.
            if (u < 0 || u >= 1 || v < 0 || v >= 1) continue;
            if (solid) {
                Blend(drow[x], t.r, t.g, t.b, t.a);
                continue;
            }
            // The cast truncates towards zero, where the upright path uses floor, but negatives
            // are clamped to 0 either way.
            int sx = std::clamp(static_cast<int>((d.uv.x + u * d.uv.width) * static_cast<float>(tw)), 0, tw - 1);
            int sy = std::clamp(static_cast<int>((d.uv.y + v * d.uv.height) * static_cast<float>(th)), 0, th - 1);
            Rgba8 s = pic->GetPixel(sx, sy);
            Blend(drow[x], Mul255(s.r, t.r), Mul255(s.g, t.g), Mul255(s.b, t.b), Mul255(s.a, t.a));
        }
    }
}

void SoftwareRenderDevice::DrawText(const TextDraw& d) {
    if (target_.empty() || d.size <= 0 || d.text.empty()) return;
    Tint t(d.color);
    Rgba8 c{static_cast<std::uint8_t>(t.r), static_cast<std::uint8_t>(t.g), static_cast<std::uint8_t>(t.b),
            static_cast<std::uint8_t>(t.a)};
    float s = d.size / BitmapFont::kCellHeight;
    int n = BitmapFont::CountCharacters(d.text);
    float natural = static_cast<float>(n) * BitmapFont::kCellWidth * s;
    // With a width given, the text is stretched or squeezed sideways to fill it, height unchanged:
    // a natural width of 120 in a width of 60 halves sx.
    float sx = natural > 0 && d.width > 0 ? s * d.width / natural : s;
    float x = d.topLeft.x;
    for (size_t i = 0; i < d.text.size();) {
        // The loop header has no step; NextUtf8 moves i past the character it reads.
        const std::uint8_t* g = BitmapFont::Glyph(NextUtf8(d.text, i));
        for (int gy = 0; gy < BitmapFont::kGlyphHeight; ++gy) {
            // Glyph rows go downwards from one font pixel below the top. With s = 2 and a top of
            // 100, row 0 spans 96 to 98 and fills pixel rows 96 and 97.
            float top = d.topLeft.y - s * static_cast<float>(1 + gy);
            int y0 = PixelStart(top - s), y1 = PixelStart(top);
            for (int gx = 0; gx < BitmapFont::kGlyphWidth; ++gx) {
                // The leftmost column is bit 0x10: gx 0 tests 0x10 and gx 2 tests 0x04.
                if (!(g[gy] & (0x10 >> gx))) continue;
                float left = x + sx * static_cast<float>(gx);
                // Bold widens each dot to the right but not the advance, so bold and regular text
                // take the same cells.
                float right = left + sx * (d.bold ? 1.6f : 1.f);
                FillRect(PixelStart(left), y0, PixelStart(right), y1, c);
            }
        }
        x += sx * BitmapFont::kCellWidth;
    }
}

}  // namespace engine
