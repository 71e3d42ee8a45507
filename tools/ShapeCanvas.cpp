// Supersampled shape painting for placeholder art.
#include "tools/ShapeCanvas.h"

#include <cmath>
#include <cstring>

namespace kestrune::tools {

using engine::Color;
using engine::Vec2;

// Starts fully transparent. With the default of 4, a 128 x 128 picture holds 512 x 512 samples, 16
// for each pixel.
ShapeCanvas::ShapeCanvas(int width, int height, int supersample)
    : width_(width),
      height_(height),
      supersample_(supersample),
      samples_(static_cast<size_t>(width * supersample) * static_cast<size_t>(height * supersample),
               Color{0, 0, 0, 0}) {}

void ShapeCanvas::Paint(const Shape& shape, Color c) {
    const int sw = width_ * supersample_, sh = height_ * supersample_;
    // Premultiplied by alpha once here, so the blend below uses the same formula for all four
    // channels.
    const Color src{c.r * c.a, c.g * c.a, c.b * c.a, c.a};
    for (int y = 0; y < sh; ++y) {
        // Samples are tested at their centres, hence the half. Row 0 has the smallest v, so it is
        // the bottom of the drawing.
        const float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(sh);
        for (int x = 0; x < sw; ++x) {
            const float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(sw);
            if (!shape(u, v)) continue;
            Color& d = samples_[static_cast<size_t>(y) * static_cast<size_t>(sw) + static_cast<size_t>(x)];
            d = Color{src.r + d.r * (1 - src.a), src.g + d.g * (1 - src.a), src.b + d.b * (1 - src.a),
                      src.a + d.a * (1 - src.a)};
        }
    }
}

// Averages each block of samples into one pixel and leaves the samples untouched.
engine::Picture ShapeCanvas::Resolve() const {
    engine::Picture out(width_, height_);
    const int sw = width_ * supersample_;
    const float n = static_cast<float>(supersample_ * supersample_);
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) {
            Color sum{0, 0, 0, 0};
            for (int sy = 0; sy < supersample_; ++sy)
                for (int sx = 0; sx < supersample_; ++sx) {
                    const Color& s = samples_[static_cast<size_t>(y * supersample_ + sy) * static_cast<size_t>(sw) +
                                              static_cast<size_t>(x * supersample_ + sx)];
                    sum = Color{sum.r + s.r, sum.g + s.g, sum.b + s.b, sum.a + s.a};
                }
            const float a = sum.a / n;
            // Colour is divided by the summed alpha and not by the sample count, which undoes the
            // premultiplying. A pixel with 8 of 16 samples in opaque red becomes pure red at alpha
            // 0.5, with no dark fringe. The test on a avoids dividing by zero where nothing was
            // painted.
            const Color straight = a > 0 ? Color{sum.r / sum.a, sum.g / sum.a, sum.b / sum.a, a} : Color{0, 0, 0, 0};
            out.SetPixelColor(x, y, straight);
        }
    return out;
}

ShapeCanvas::Shape ShapeCanvas::Circle(float cx, float cy, float r) {
    return [=](float u, float v) { return (u - cx) * (u - cx) + (v - cy) * (v - cy) <= r * r; };
}

ShapeCanvas::Shape ShapeCanvas::Ring(float cx, float cy, float inner, float outer) {
    return [=](float u, float v) {
        const float d = (u - cx) * (u - cx) + (v - cy) * (v - cy);
        return d <= outer * outer && d >= inner * inner;
    };
}

ShapeCanvas::Shape ShapeCanvas::RoundedRect(float cx, float cy, float halfW, float halfH, float radius) {
    return [=](float u, float v) {
        // How far the point lies beyond the inner rectangle that is left after taking the radius
        // off each side. Only when both are positive is it in a corner, where the circle test
        // decides. The radius should not exceed either half side.
        const float dx = std::fabs(u - cx) - (halfW - radius), dy = std::fabs(v - cy) - (halfH - radius);
        if (dx > radius || dy > radius) return false;
        if (dx <= 0 || dy <= 0) return true;
        return dx * dx + dy * dy <= radius * radius;
    };
}

// Even-odd test: counts the edges crossed by a ray towards larger u, starting with the closing
// edge from the last point to the first. Comparing both ends with the same strict > skips
// horizontal edges, so the division is never by zero, and counts a shared corner once. An empty
// list contains nothing.
ShapeCanvas::Shape ShapeCanvas::Polygon(std::vector<Vec2> pts) {
    return [pts = std::move(pts)](float u, float v) {
        bool inside = false;
        for (size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
            const Vec2 a = pts[i], b = pts[j];
            if ((a.y > v) != (b.y > v) && u < (b.x - a.x) * (v - a.y) / (b.y - a.y) + a.x) inside = !inside;
        }
        return inside;
    };
}

ShapeCanvas::Shape ShapeCanvas::Capsule(Vec2 a, Vec2 b, float r) {
    return [=](float u, float v) {
        const Vec2 ab = b - a, ap = Vec2{u, v} - a;
        const float len2 = ab.x * ab.x + ab.y * ab.y;
        float t = len2 > 0 ? (ap.x * ab.x + ap.y * ab.y) / len2 : 0;
        // Clamping to the segment's ends gives the round caps. If both ends coincide, t is 0 and
        // the capsule is a circle.
        t = std::clamp(t, 0.f, 1.f);
        const Vec2 d = ap - ab * t;
        return d.x * d.x + d.y * d.y <= r * r;
    };
}

ShapeCanvas::Shape ShapeCanvas::Star(float cx, float cy, float outer, float inner, int points) {
    std::vector<Vec2> pts;
    for (int i = 0; i < points * 2; ++i) {
        // Starts at the top and alternates outer and inner corners; five points give a step of 36
        // degrees.
        const float angle = 3.14159265f / 2 + static_cast<float>(i) * 3.14159265f / static_cast<float>(points);
        const float r = i % 2 == 0 ? outer : inner;
        pts.push_back({cx + r * std::cos(angle), cy + r * std::sin(angle)});
    }
    return Polygon(std::move(pts));
}

ShapeCanvas::Shape ShapeCanvas::Union(std::vector<Shape> shapes) {
    // Paint asks once per sample, so overlapping parts do not blend a translucent colour twice.
    return [shapes = std::move(shapes)](float u, float v) {
        for (const Shape& s : shapes)
            if (s(u, v)) return true;
        return false;
    };
}

ShapeCanvas::Shape ShapeCanvas::Scaled(Shape shape, float cx, float cy, float k) {
    // Pulls the point towards the centre instead of moving the shape. With k = 1.16, u = 0.79 is
    // looked up at 0.75, the edge of a circle of radius 0.25. k must not be zero.
    return [=](float u, float v) { return shape(cx + (u - cx) / k, cy + (v - cy) / k); };
}

ShapeCanvas::Shape ShapeCanvas::Glyph(std::vector<const char*> rows, float x0, float y0, float x1, float y1) {
    // Captures the row pointers and not their text, so the strings must outlive the shape, as
    // literals do. The first row sets the column count for all of them.
    return [=](float u, float v) {
        if (u < x0 || u >= x1 || v < y0 || v >= y1 || rows.empty()) return false;
        const int cols = static_cast<int>(std::strlen(rows[0]));
        const int col = static_cast<int>((u - x0) / (x1 - x0) * static_cast<float>(cols));
        const int row = static_cast<int>((y1 - v) / (y1 - y0) * static_cast<float>(rows.size()));
        // Needed at the lower edge: v equal to y0 passes the box test but gives a row index equal
        // to the row count.
        if (row < 0 || row >= static_cast<int>(rows.size()) || col < 0 || col >= cols) return false;
        return rows[static_cast<size_t>(row)][col] == '#';
    };
}

}  // namespace kestrune::tools
