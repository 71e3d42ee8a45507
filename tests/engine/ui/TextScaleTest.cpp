// The UI system's text scale: a label is laid out that much larger where its box holds it, else
// at the largest step down to its own size that fits, never smaller; drawn at the size chosen,
// and laid out again when the scale changes.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/testing/Harness.h"
#include "engine/ui/FontProvider.h"
#include "engine/ui/RenderDevice.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "tests/engine/ui/UiTestScene.h"

namespace engine::test {
namespace {

// Records the size of every run drawn.
class SizeDevice : public NullRenderDevice {
public:
    std::vector<float> sizes;
    void DrawText(const TextDraw& d) override { sizes.push_back(d.size); }
};

TEST(TextScale, EachLabelTakesTheLargestStepItsBoxHolds) {
    Harness h;
    Text* label = nullptr;
    h.BuildScene("T", [&](Scene& s) { label = AddRect(s.root(), "Label", {0, 0}, {100, 100})->AddComponent<Text>(); });
    label->text = "Play";
    label->fontSize = 20;
    label->wrap = false;
    const FontProvider& fonts = h.ui().fonts();
    const float width = label->BuildLayout(fonts, 0).lineWidths[0];  // at 20, scale 1
    struct Case {
        float scale;
        Vec2 box;  // as a multiple of the text's width and line height at its own size
        float size;
    };
    const float line = fonts.LineHeight("", 20);
    const Case cases[] = {
        {1.0f, {3, 3}, 20},      // as designed
        {1.2f, {3, 3}, 24},      // room for the full step
        {1.2f, {1.15f, 3}, 22},  // the width holds 1.1 only
        {1.2f, {1.0f, 3}, 20},   // no room to grow: its own size, never smaller
        {1.2f, {3, 0.9f}, 20},   // the height is too short (15 % allowed for leading)
        {1.2f, {0, 0}, 24},      // a box sized by a layout limits nothing
        {1.2f, {0.5f, 3}, 20},   // even its own size overflows: it stays at its own size
    };
    for (const Case& c : cases) {
        h.ui().SetTextScale(c.scale);
        label->node()->sizeDelta = {c.box.x * width, c.box.y * line};
        EXPECT_FLOAT_EQ(label->BuildLayout(fonts, 0).size, c.size)
            << "scale " << c.scale << ", box " << c.box.x << " x " << c.box.y;
    }
}

TEST(TextScale, ADrawnLabelFollowsTheScaleAtOnce) {
    Harness h;
    Text* label = nullptr;
    h.BuildScene("T", [&](Scene& s) { label = AddRect(s.root(), "Label", {0, 0}, {600, 200})->AddComponent<Text>(); });
    label->text = "Play";
    label->fontSize = 40;
    SizeDevice device;
    auto drawnSize = [&] {
        device.sizes.clear();
        h.ui().Render(device);
        return device.sizes.empty() ? 0.f : *std::max_element(device.sizes.begin(), device.sizes.end());
    };
    h.Step();
    const float designed = drawnSize();
    ASSERT_GT(designed, 0);
    h.ui().SetTextScale(1.2f);
    EXPECT_NEAR(drawnSize(), designed * 1.2f, 0.01f);
    EXPECT_NEAR(label->preferredWidth(), label->BuildLayout(h.ui().fonts(), 0).lineWidths[0], 0.01f);
    h.ui().SetTextScale(1);
    EXPECT_NEAR(drawnSize(), designed, 0.01f);
}

}  // namespace
}  // namespace engine::test
