// A tiny supersampled painter for the generated placeholder art: shapes are predicates over
// unit coordinates (u, v in 0..1, v up), painted over each other and box-filtered down so edges
// come out smooth. Slow and simple on purpose: it draws a few dozen small pictures.
#pragma once

#include <functional>
#include <vector>

#include "engine/core/Math.h"
#include "engine/picture/Picture.h"

namespace kestrune::tools {

class ShapeCanvas {
public:
    using Shape = std::function<bool(float u, float v)>;

    ShapeCanvas(int width, int height, int supersample = 4);

    void Paint(const Shape& shape, engine::Color color);
    [[nodiscard]] engine::Picture Resolve() const;

    [[nodiscard]] static Shape Circle(float cx, float cy, float r);
    [[nodiscard]] static Shape Ring(float cx, float cy, float inner, float outer);
    [[nodiscard]] static Shape RoundedRect(float cx, float cy, float halfW, float halfH, float radius);
    [[nodiscard]] static Shape Polygon(std::vector<engine::Vec2> points);
    [[nodiscard]] static Shape Capsule(engine::Vec2 a, engine::Vec2 b, float r);
    [[nodiscard]] static Shape Star(float cx, float cy, float outer, float inner, int points);
    [[nodiscard]] static Shape Union(std::vector<Shape> shapes);
    // The shape grown by `k` about (cx, cy): drawn first in a dark colour it makes an outline.
    [[nodiscard]] static Shape Scaled(Shape shape, float cx, float cy, float k);
    // A 5 x 7 bitmap glyph ('#' = ink, rows top first) filling the box (x0, y0)-(x1, y1).
    [[nodiscard]] static Shape Glyph(std::vector<const char*> rows, float x0, float y0, float x1, float y1);

private:
    int width_, height_, supersample_;
    std::vector<engine::Color> samples_;  // premultiplied
};

}  // namespace kestrune::tools
