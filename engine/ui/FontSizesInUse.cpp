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

void FontSizesInUse::AddScene(const Engine& engine, float canvasScale, float textScale) {
    for (const Text* t : engine.FindObjectsOfType<Text>(true)) AddText(*t, canvasScale, textScale);
}

void FontSizesInUse::AddText(const Text& text, float canvasScale, float textScale) {
    if (text.fontSize <= 0) return;
    // The sizes Text::FitLayoutInto tries: the scale, then a tenth less each time down to the
    // designed size (the same steps and the same stop).
    constexpr float kStep = 0.1f;
    for (float s = textScale;; s -= kStep) {
        const bool designed = s <= 1 + kStep / 2;
        AddSize(text, designed ? text.fontSize : text.fontSize * s, canvasScale);
        if (designed) return;
    }
}

void FontSizesInUse::AddSize(const Text& text, float designSize, float canvasScale) {
    // What the layout measures with (SdlFonts rounds the size).
    Add(text.font, static_cast<int>(std::lround(designSize)));
    const float screen = designSize * RestingScale(text.node()) * canvasScale;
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
