// Small value types shared by every layer: 2D vectors, colours and rectangles.
// Design space is y-up, in design pixels; see Camera for world units and screen space.
#pragma once

#include <algorithm>
#include <cmath>

namespace engine {

struct Vec2 {
    float x = 0, y = 0;
    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    // A zero s gives infinities or NaN with IEEE floats, so the caller has to rule it out.
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    constexpr Vec2& operator+=(Vec2 o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    constexpr Vec2& operator-=(Vec2 o) {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    // Exact comparison with no tolerance: values that differ by a rounding error are unequal.
    constexpr bool operator==(const Vec2&) const = default;
    [[nodiscard]] float Length() const { return std::sqrt(x * x + y * y); }
    // Multiplies component by component, not a dot product: {2, 3} and {4, 5} give {8, 15}.
    [[nodiscard]] static constexpr Vec2 Scale(Vec2 a, Vec2 b) { return {a.x * b.x, a.y * b.y}; }
    // t is not clamped: from {0, 0} to {10, 0}, t = 1.5 gives {15, 0}, past b.
    [[nodiscard]] static constexpr Vec2 Lerp(Vec2 a, Vec2 b, float t) { return a + (b - a) * t; }
    [[nodiscard]] static float Distance(Vec2 a, Vec2 b) { return (a - b).Length(); }
};

struct Vec2Int {
    int x = 0, y = 0;
    constexpr bool operator==(const Vec2Int&) const = default;
};

struct Color {
    // An untouched colour is opaque white, whereas an untouched Vec2 or Rect is all zeros.
    float r = 1, g = 1, b = 1, a = 1;
    constexpr bool operator==(const Color&) const = default;
    [[nodiscard]] static constexpr Color White() { return {1, 1, 1, 1}; }
    [[nodiscard]] static constexpr Color Black() { return {0, 0, 0, 1}; }
    [[nodiscard]] static constexpr Color Clear() { return {0, 0, 0, 0}; }
    // Maps 0..255 to 0..1, so 51 becomes 0.2. Values outside that range are not clamped.
    [[nodiscard]] static constexpr Color Rgba8(int r, int g, int b, int a = 255) {
        return {r / 255.f, g / 255.f, b / 255.f, a / 255.f};
    }
    // Blends alpha like the other channels, without premultiplying: halfway from Clear to White is
    // {0.5, 0.5, 0.5, 0.5}.
    [[nodiscard]] static constexpr Color Lerp(Color x, Color y, float t) {
        return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
    }
    [[nodiscard]] constexpr Color WithAlpha(float alpha) const { return {r, g, b, alpha}; }
};

// Axis-aligned rectangle: min corner plus size, y-up.
struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    [[nodiscard]] constexpr float xMin() const { return x; }
    [[nodiscard]] constexpr float yMin() const { return y; }
    [[nodiscard]] constexpr float xMax() const { return x + width; }
    [[nodiscard]] constexpr float yMax() const { return y + height; }
    [[nodiscard]] constexpr Vec2 Center() const { return {x + width / 2, y + height / 2}; }
    // All four edges count as inside, so a point on the edge shared by two touching rectangles is
    // in both. A negative width or height contains nothing.
    [[nodiscard]] constexpr bool Contains(Vec2 p) const {
        return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height;
    }
    constexpr bool operator==(const Rect&) const = default;
};

[[nodiscard]] inline float Clamp01(float v) { return std::clamp(v, 0.f, 1.f); }
// Extrapolates when t leaves 0..1; pass t through Clamp01 to stay between a and b.
[[nodiscard]] inline float Lerp(float a, float b, float t) { return a + (b - a) * t; }

}  // namespace engine
