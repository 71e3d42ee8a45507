#include "engine/ui/FontSizesInUse.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/ui/RenderDevice.h"
#include "engine/ui/Text.h"

namespace engine {
namespace {
// The node's vertical scale on its canvas as it will rest: a node scaled to nothing waits to zoom
// in from there (a popup before it opens) and counts as its full size.
float RestingScale(const Node* node) {
    float s = 1;
    for (const Node* n = node; n; n = n->parent()) {
        const float k = std::abs(n->localScale.y);
        if (k > 0.01f) s *= k;
    }
    return s;
}
}  // namespace

void FontSizesInUse::AddScene(const Engine& engine, float canvasScale) {
    for (const Text* t : engine.FindObjectsOfType<Text>(true)) AddText(*t, canvasScale);
}

void FontSizesInUse::AddText(const Text& text, float canvasScale) {
    if (text.fontSize <= 0) return;
    // What the layout measures with (SdlFonts rounds the size).
    Add(text.font, static_cast<int>(std::lround(text.fontSize)));
    const float screen = text.fontSize * RestingScale(text.node()) * canvasScale;
    if (std::lround(screen) >= kSmallestDrawn) Add(text.font, static_cast<int>(std::lround(screen)));
    // The steps of a text growing or shrinking (the device draws those runs at a step's size).
    const int top = TextDraw::StepPixels(screen * 1.2f);
    int last = 0;
    for (int px = kSmallestDrawn; px <= top; ++px) {
        const int step = TextDraw::StepPixels(static_cast<float>(px));
        if (step != last) Add(text.font, step), last = step;
    }
}

void FontSizesInUse::Add(const std::string& font, int pixels) {
    sizes_.push_back({font, pixels, false});
    sizes_.push_back({font, pixels, true});
    sorted_ = false;
}

const std::vector<FontSize>& FontSizesInUse::sizes() {
    if (!sorted_) {
        std::sort(sizes_.begin(), sizes_.end());
        sizes_.erase(std::unique(sizes_.begin(), sizes_.end()), sizes_.end());
        sorted_ = true;
    }
    return sizes_;
}

}  // namespace engine
