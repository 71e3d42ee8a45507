// Text label: a string drawn in the node's rect with a font, size, colour and alignment.
// Rich text (on by default) understands <color=#rrggbb> / <color=#rrggbbaa> … </color> and
// <b> … </b>, nested; anything else in angle brackets is shown as written. Lines break at '\n'
// and, with wrapping on, between words that no longer fit the rect's width.
// Sizes are design pixels; the backend's font draws them at the screen's scale.
//
// With the UI system's text scale above 1 (the player's larger text), a label is laid out that
// much larger, or, where its box cannot hold it so, at the largest of a few steps down to its own
// size that the box holds: the box's width, and its height with a line's leading allowed to
// reach 15 % past it. A box of size 0 on a side (sized by a layout) sets no limit on that side.
#pragma once

#include <string>
#include <vector>

#include "engine/ui/Graphic.h"
#include "engine/ui/TextAnchor.h"

namespace engine {

class FontProvider;

class Text : public Graphic {
public:
    Text() { color = Color::Rgba8(50, 50, 50); }

    std::string text;
    // Font file (an asset path or an absolute path); empty = the default sans-serif font.
    std::string font;
    float fontSize = 40;
    bool bold = false;
    TextAnchor alignment = TextAnchor::MiddleCenter;
    bool richText = true;
    // Break lines at the rect's width; otherwise lines run past its sides.
    bool wrap = true;
    float lineSpacing = 1;

    void SetText(std::string t) { text = std::move(t); }

    // Size the text needs with no width limit (wrapping ignored), in design pixels.
    [[nodiscard]] float preferredWidth() const;
    [[nodiscard]] float preferredHeight() const;

    // One piece of text with one look, and where it sits (design pixels, relative to the rect's
    // top-left corner; y grows downward within a line layout).
    struct Run {
        std::string text;
        Color color;
        bool bold = false;
        float x = 0;
        float width = 0;
        int line = 0;
    };
    struct Layout {
        std::vector<Run> runs;
        std::vector<float> lineWidths;
        float lineHeight = 0;
        float size = 0;  // the font size it is laid out at
        [[nodiscard]] float height() const { return lineHeight * static_cast<float>(lineWidths.size()); }
    };
    // Lays the text out for a rect `maxWidth` wide (<= 0: no limit) with the given font metrics,
    // at the size it is shown at in its node's rect.
    [[nodiscard]] Layout BuildLayout(const FontProvider& fonts, float maxWidth) const;

    void Draw(RenderContext& ctx) const override;

private:
    // The last layouts, rebuilt only when the text, its look, the width or the font metrics
    // change: drawing a label that did not change allocates nothing. One slot for drawing and
    // one for each preferred-size query of the layout pass.
    struct CachedLayout {
        bool valid = false;
        const FontProvider* fonts = nullptr;
        float maxWidth = 0;
        Vec2 box;
        float scale = 0;
        std::string text, font;
        float fontSize = 0, lineSpacing = 0;
        bool bold = false, richText = false, wrap = false;
        Layout layout;
    };
    const Layout& LayoutFor(CachedLayout& slot, const FontProvider& fonts, float maxWidth, Vec2 box) const;
    // At the text scale, or the largest step down to `fontSize` whose layout `box` holds.
    void FitLayoutInto(Layout& out, const FontProvider& fonts, float maxWidth, Vec2 box, float scale) const;
    void BuildLayoutInto(Layout& out, const FontProvider& fonts, float maxWidth, float size) const;
    mutable CachedLayout drawLayout_, widthLayout_, heightLayout_;
    mutable float lastScreenSize_ = 0;  // the size on screen it was last drawn at
    mutable int stillDraws_ = 2;        // draws in a row at that size (counted up to 2)
};

}  // namespace engine
