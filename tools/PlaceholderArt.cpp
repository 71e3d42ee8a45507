// Drawing of the placeholder art.
#include "tools/PlaceholderArt.h"

#include <fmt/format.h>

#include "tools/ShapeCanvas.h"

namespace kestrune::tools {

using engine::Color;
using engine::Picture;
using Shape = ShapeCanvas::Shape;

namespace {

// Channels run from 0 to 255. The default alpha is opaque, and the veil over a locked page is the
// one colour here that passes its own.
Color Rgb(int r, int g, int b, int a = 255) { return Color::Rgba8(r, g, b, a); }

// TileFace uses the shape twice, enlarged for the dark outline and at its own size for the fill.
struct TileKind {
    Color color;
    Shape shape;
};

// Types 1 to 7 have their own case, and every other value lands in default. Type 8 takes its
// picture that way, but so would 0 or 9, so raising kTileTypeCount without a new case gives two
// types the same face. Keep each shape near (0.5, 0.5), because TileFace grows its outline about
// that point.
TileKind Kind(int type) {
    using S = ShapeCanvas;
    switch (type) {
        case 1: return {Rgb(220, 50, 50), S::Circle(0.5f, 0.5f, 0.25f)};
        case 2: return {Rgb(40, 100, 225), S::RoundedRect(0.5f, 0.5f, 0.22f, 0.22f, 0.03f)};
        case 3: return {Rgb(40, 165, 60), S::Polygon({{0.5f, 0.79f}, {0.23f, 0.28f}, {0.77f, 0.28f}})};
        case 4: return {Rgb(240, 185, 20), S::Star(0.5f, 0.49f, 0.3f, 0.125f, 5)};
        case 5: return {Rgb(140, 60, 205), S::Polygon({{0.5f, 0.8f}, {0.72f, 0.5f}, {0.5f, 0.2f}, {0.28f, 0.5f}})};
        case 6: return {Rgb(245, 125, 20), S::Ring(0.5f, 0.5f, 0.12f, 0.26f)};
        case 7:
            return {Rgb(0, 165, 180), S::Union({S::RoundedRect(0.5f, 0.5f, 0.26f, 0.085f, 0.02f),
                                                S::RoundedRect(0.5f, 0.5f, 0.085f, 0.26f, 0.02f)})};
        // A heart: two round lobes over a triangle that points down. The triangle's top edge at
        // 0.545 lies below the lobes' centres at 0.58, so the three parts overlap without a gap.
        default:
            return {Rgb(235, 80, 150), S::Union({S::Circle(0.39f, 0.58f, 0.13f), S::Circle(0.61f, 0.58f, 0.13f),
                                                 S::Polygon({{0.265f, 0.545f}, {0.735f, 0.545f}, {0.5f, 0.22f}})})};
    }
}

// Must be painted before the face, since later paint covers earlier paint. The frame spans 0.03 to
// 0.97, which leaves a transparent margin of about 4 px on a 128 px tile. The panel sits slightly
// high, from 0.12 to 0.92, so the brown edge is 0.09 thick below and 0.05 above.
void PaintTileBase(ShapeCanvas& c) {
    c.Paint(ShapeCanvas::RoundedRect(0.5f, 0.5f, 0.47f, 0.47f, 0.13f), Rgb(120, 88, 58));
    c.Paint(ShapeCanvas::RoundedRect(0.5f, 0.52f, 0.41f, 0.40f, 0.09f), Rgb(250, 243, 226));
}

// A covered tile is the same picture in shadow, so it reads as "under something".
Picture Darken(Picture p) {
    // Works on the by-value copy. Alpha is left alone, so the transparent margin and the smoothed
    // edges stay as they were.
    for (engine::Rgba8& px : p.pixels()) {
        // Multiplying first, in int, keeps the precision and cannot overflow a byte: 250 * 55 /
        // 100 gives 137.
        px.r = static_cast<std::uint8_t>(px.r * 55 / 100);
        px.g = static_cast<std::uint8_t>(px.g * 55 / 100);
        px.b = static_cast<std::uint8_t>(px.b * 55 / 100);
    }
    return p;
}

// The canvas is twice as wide as it is high while shapes use unit coordinates, so circles come out
// as wide ellipses: the ring's outer radius of 0.11 is about 28 px across and 14 px up.
Picture Page(Color body, bool locked) {
    ShapeCanvas c(256, 128);
    c.Paint(ShapeCanvas::RoundedRect(0.5f, 0.5f, 0.48f, 0.46f, 0.08f), Rgb(70, 55, 40));
    c.Paint(ShapeCanvas::RoundedRect(0.5f, 0.5f, 0.46f, 0.41f, 0.06f), body);
    // A small house: the chapter's country-home theme.
    c.Paint(ShapeCanvas::RoundedRect(0.5f, 0.38f, 0.12f, 0.18f, 0.01f), Rgb(250, 240, 220));
    // The roof starts at 0.55 and the wall ends at 0.56, so the overlap hides any seam.
    c.Paint(ShapeCanvas::Polygon({{0.34f, 0.55f}, {0.66f, 0.55f}, {0.5f, 0.82f}}), Rgb(190, 60, 50));
    if (locked) {
        // A translucent veil with the border's own outline, so nothing outside the page is tinted.
        // At alpha 120 of 255 about 53 % of the colours beneath remain. The lock is painted after
        // it and therefore stays bright.
        c.Paint(ShapeCanvas::RoundedRect(0.5f, 0.5f, 0.48f, 0.46f, 0.08f), Rgb(40, 40, 40, 120));
        c.Paint(ShapeCanvas::Ring(0.5f, 0.56f, 0.07f, 0.11f), Rgb(230, 230, 230));
        c.Paint(ShapeCanvas::RoundedRect(0.5f, 0.4f, 0.1f, 0.13f, 0.02f), Rgb(230, 230, 230));
    }
    return c.Resolve();
}

// Only the inner fill depends on the flag, so the idle and picked pictures line up exactly when
// swapped.
Picture Slot(bool picked) {
    ShapeCanvas c(128, 128);
    c.Paint(ShapeCanvas::RoundedRect(0.5f, 0.5f, 0.48f, 0.48f, 0.12f), Rgb(150, 100, 60));
    c.Paint(ShapeCanvas::RoundedRect(0.5f, 0.5f, 0.40f, 0.40f, 0.08f), picked ? Rgb(235, 205, 150) : Rgb(105, 70, 42));
    return c.Resolve();
}

Picture Decor() {
    ShapeCanvas c(256, 128);
    const Color petals[3] = {Rgb(240, 120, 150), Rgb(250, 200, 60), Rgb(150, 120, 230)};
    for (int i = 0; i < 3; ++i) {
        // Flower centres fall at 0.2, 0.5 and 0.8. Each stem goes first, then the petals and then
        // the middle; the lowest petal tip, at 0.46, meets the stem's rounded end at 0.465.
        const float cx = 0.2f + 0.3f * static_cast<float>(i);
        c.Paint(ShapeCanvas::Capsule({cx, 0.1f}, {cx, 0.45f}, 0.015f), Rgb(60, 140, 60));
        c.Paint(ShapeCanvas::Star(cx, 0.6f, 0.14f, 0.08f, 6), petals[i]);
        c.Paint(ShapeCanvas::Circle(cx, 0.6f, 0.04f), Rgb(250, 240, 200));
    }
    return c.Resolve();
}

}  // namespace

Picture PlaceholderArt::TileFace(int type, bool covered) {
    ShapeCanvas c(kTileSize, kTileSize);
    PaintTileBase(c);
    const TileKind k = Kind(type);
    // The outline is the same shape enlarged, painted first so that only its rim shows. The circle
    // of radius 0.25 grows to 0.29, a rim of about 5 px. The ring gets its rim on the outside
    // only, because its hole grows as well.
    c.Paint(ShapeCanvas::Scaled(k.shape, 0.5f, 0.5f, 1.16f), Rgb(45, 32, 22));
    c.Paint(k.shape, k.color);
    Picture p = c.Resolve();
    return covered ? Darken(std::move(p)) : p;
}

Picture PlaceholderArt::QuestionTile(bool covered) {
    ShapeCanvas c(kTileSize, kTileSize);
    PaintTileBase(c);
    const Shape mark =
        ShapeCanvas::Glyph({".###.", "#...#", "....#", "...#.", "..#..", ".....", "..#.."}, 0.3f, 0.2f, 0.7f, 0.8f);
    c.Paint(mark, Rgb(50, 60, 120));
    Picture p = c.Resolve();
    return covered ? Darken(std::move(p)) : p;
}

Picture PlaceholderArt::HelpItemIcon(int item) {
    ShapeCanvas c(kTileSize, kTileSize);
    // Any item other than 0 and 1 gets the green badge, matching the final else below, which draws
    // the shuffle arrows.
    const Color badge = item == 0 ? Rgb(60, 120, 230) : item == 1 ? Rgb(240, 175, 30) : Rgb(50, 170, 90);
    const Color white = Rgb(255, 255, 255);
    c.Paint(ShapeCanvas::Circle(0.5f, 0.5f, 0.48f), Rgb(40, 40, 60));
    c.Paint(ShapeCanvas::Circle(0.5f, 0.5f, 0.44f), badge);
    if (item == 0) {  // undo: an arrow turning back to the left
        c.Paint(ShapeCanvas::Polygon({{0.2f, 0.55f}, {0.42f, 0.75f}, {0.42f, 0.35f}}), white);
        c.Paint(ShapeCanvas::Capsule({0.4f, 0.55f}, {0.66f, 0.55f}, 0.065f), white);
        c.Paint(ShapeCanvas::Capsule({0.68f, 0.53f}, {0.68f, 0.3f}, 0.065f), white);
    } else if (item == 1) {  // hint: a light bulb
        c.Paint(ShapeCanvas::Circle(0.5f, 0.58f, 0.2f), white);
        c.Paint(ShapeCanvas::RoundedRect(0.5f, 0.31f, 0.1f, 0.08f, 0.02f), Rgb(225, 225, 225));
        c.Paint(ShapeCanvas::RoundedRect(0.5f, 0.21f, 0.06f, 0.025f, 0.01f), Rgb(225, 225, 225));
    } else {  // shuffle: two crossing arrows
        c.Paint(ShapeCanvas::Capsule({0.24f, 0.3f}, {0.64f, 0.68f}, 0.055f), white);
        c.Paint(ShapeCanvas::Capsule({0.24f, 0.7f}, {0.64f, 0.32f}, 0.055f), white);
        c.Paint(ShapeCanvas::Polygon({{0.8f, 0.72f}, {0.6f, 0.84f}, {0.62f, 0.58f}}), white);
        c.Paint(ShapeCanvas::Polygon({{0.8f, 0.28f}, {0.62f, 0.42f}, {0.6f, 0.16f}}), white);
    }
    return c.Resolve();
}

// Stops at the first picture that cannot be saved. Files saved before that stay on disk and in the
// list, which is appended to and not cleared here.
bool PlaceholderArt::WriteAll(const std::filesystem::path& root, std::vector<std::string>& written,
                              std::string& error) {
    // Records the path relative to the root, and only after the save has succeeded.
    auto save = [&](const Picture& p, const std::string& file) {
        if (!p.SavePng(root / file, &error)) return false;
        written.push_back(file);
        return true;
    };
    const std::string sprites = "Assets/_Kestrune/Sprites/";
    const std::string tiles = sprites + "Tile/" + kChapterFolder + "/";
    for (int t = 1; t <= kTileTypeCount; ++t) {
        if (!save(TileFace(t, false), fmt::format("{}{}.png", tiles, t))) return false;
        if (!save(TileFace(t, true), fmt::format("{}{}_Cover.png", tiles, t))) return false;
    }
    // The order must match the item numbers of HelpItemIcon, because the index picks both the
    // picture and the file name.
    const char* items[3] = {"Undo", "Hint", "Shuffle"};
    for (int i = 0; i < 3; ++i)
        if (!save(HelpItemIcon(i), sprites + "HelpItems/" + items[i] + ".png")) return false;
    // The && chain draws and saves from left to right, so nothing after a failed save is even
    // drawn.
    return save(QuestionTile(false), sprites + "Question/QuestionReveal.png") &&
           save(QuestionTile(true), sprites + "Question/QuestionCovered.png") &&
           save(Page(Rgb(120, 180, 95), false), sprites + "Chapters/Chapter1Unlock.png") &&
           save(Page(Rgb(150, 150, 150), true), sprites + "Chapters/Chapter1Lock.png") &&
           save(Slot(false), sprites + "Chapters/Chapter1SlotIdle.png") &&
           save(Slot(true), sprites + "Chapters/Chapter1SlotPicked.png") &&
           save(Decor(), sprites + "Chapters/Chapter1Decor.png");
}

}  // namespace kestrune::tools
