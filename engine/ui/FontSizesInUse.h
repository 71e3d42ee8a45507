// The one list of the font sizes a screen's texts ask for, so the window opens each font face at
// each size once, ahead of play, instead of in the frame that first draws it. For every Text of
// the running scene and the persistent objects (hidden ones too: a popup waits hidden until it
// opens) it holds, in both faces (a run may be bold by markup):
//  - the design size the layout measures with,
//  - the pixel size it is drawn at on screen (design size x the node's scale x the canvas's; a
//    node scaled to nothing, a popup waiting to zoom in, counts at its full size), and
//  - every step (TextDraw::StepPixels) a growing or shrinking text passes on its way to that
//    size, from the smallest drawn (5 px) to a fifth past it (a popup's zoom overshoots).
// A text whose size changes later (a setting for larger text, a resized window) is in the list
// made the next time the screen is looked at (FontProvider::OpenAhead).
#pragma once

#include <string>
#include <vector>

namespace engine {

class Engine;
class Text;

struct FontSize {
    std::string font;  // as the Text names it; empty: the default font
    int pixels = 0;
    bool bold = false;
    bool operator==(const FontSize&) const = default;
    auto operator<=>(const FontSize&) const = default;
};

class FontSizesInUse {
public:
    // The smallest text drawn, in pixels (smaller runs are not legible and not drawn).
    static constexpr int kSmallestDrawn = 5;

    // Every Text of `engine`'s scene and persistent objects, `canvasScale` screen pixels per
    // design pixel.
    void AddScene(const Engine& engine, float canvasScale);
    void AddText(const Text& text, float canvasScale);
    // Sorted, each once.
    [[nodiscard]] const std::vector<FontSize>& sizes();

private:
    void Add(const std::string& font, int pixels);
    std::vector<FontSize> sizes_;
    bool sorted_ = true;
};

}  // namespace engine
