// The one list of the font sizes a screen's texts ask for, so the window opens each font face at
// each size once, ahead of play, instead of in the frame that first draws it. For every Text of
// the running scene and the persistent objects (hidden ones too: a popup waits hidden until it
// opens) it holds, in both faces (a run may be bold by markup):
//  - the design size the layout measures with,
//  - the pixel size it is drawn at on screen (design size x the node's scale x the canvas's; a
//    node scaled to nothing, a popup waiting to zoom in, counts at its full size), and
//  - every step (TextDraw::StepPixels) a growing or shrinking text passes on its way to that
//    size, from the smallest drawn (5 px) to a fifth past it (a popup's zoom overshoots).
// With the player's larger text (a text scale above 1) a label may be laid out at any of the
// sizes Text tries, from the scale down to its designed size in steps of a tenth: each is listed
// as above. The window makes the list again when the scene, the canvas's scale or the text
// scale change (FontProvider::OpenAhead).
#pragma once

#include <string>
#include <tuple>
#include <vector>

namespace engine {

class Engine;
class Text;

struct FontSize {
    std::string font;  // as the Text names it; empty: the default font
    int pixels = 0;
    bool bold = false;
    bool operator==(const FontSize&) const = default;
    // Spelled out: the browser build's standard library has no <=> for strings.
    bool operator<(const FontSize& o) const {
        return std::tie(font, pixels, bold) < std::tie(o.font, o.pixels, o.bold);
    }
};

class FontSizesInUse {
public:
    // The smallest text drawn, in pixels (smaller runs are not legible and not drawn).
    static constexpr int kSmallestDrawn = 5;

    // Every Text of `engine`'s scene and persistent objects, `canvasScale` screen pixels per
    // design pixel, at the UI's `textScale`.
    void AddScene(const Engine& engine, float canvasScale, float textScale = 1);
    void AddText(const Text& text, float canvasScale, float textScale = 1);
    // Sorted, each once.
    [[nodiscard]] const std::vector<FontSize>& sizes();

private:
    void Add(const std::string& font, int pixels);
    void AddSize(const Text& text, float designSize, float canvasScale);
    std::vector<FontSize> sizes_;
    bool sorted_ = true;
};

}  // namespace engine
