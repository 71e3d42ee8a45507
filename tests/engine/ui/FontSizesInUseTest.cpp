// The list of font sizes opened ahead of play: every size a text is then measured or drawn at
// must be in it, for a popup that waits hidden (scaled to nothing) and zooms in past its size
// and back, as for a label at rest.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/testing/Harness.h"
#include "engine/ui/Camera.h"
#include "engine/ui/FontSizesInUse.h"
#include "engine/ui/RenderDevice.h"
#include "engine/ui/Text.h"
#include "tests/engine/ui/UiTestScene.h"

namespace engine::test {
namespace {

// The pixel size each run is drawn at, as the window's device picks it.
struct DrawnSizes : RenderDevice {
    std::vector<FontSize> drawn;
    void BeginFrame(int, int, Color) override {}
    void SetClip(const Rect*) override {}
    void DrawSprite(const SpriteDraw&) override {}
    void DrawText(const TextDraw& d) override {
        if (std::lround(d.size) < FontSizesInUse::kSmallestDrawn) return;
        drawn.push_back({std::string(d.font), d.pixels > 0 ? d.pixels : static_cast<int>(std::lround(d.size)), d.bold});
    }
    void EndFrame() override {}
};

TEST(FontSizesInUse, HoldsEverySizeAHiddenPopupAndALabelAtRestAreDrawnAt) {
    Harness h;
    Node* popup = nullptr;
    h.BuildScene("T", [&](Scene& s) {
        popup = AddRect(s.root(), "Popup", {0, 0}, {800, 400});
        popup->localScale = {0, 0};  // hidden until it opens
        Text* title = AddRect(popup, "Title", {0, 100}, {800, 100})->AddComponent<Text>();
        title->text = "Paused";
        title->fontSize = 70;
        title->bold = true;
        Text* score = AddRect(s.root(), "Score", {0, -600}, {400, 100})->AddComponent<Text>();
        score->text = "Score 120";
        score->fontSize = 44;
        score->font = "Fonts/Other.ttf";
    });
    h.camera().SetScreenSize(540, 960);
    FontSizesInUse list;
    list.AddScene(h.engine(), h.camera().canvasScale());
    const std::vector<FontSize>& sizes = list.sizes();
    ASSERT_TRUE(std::is_sorted(sizes.begin(), sizes.end()));
    ASSERT_EQ(std::adjacent_find(sizes.begin(), sizes.end()), sizes.end()) << "a size listed twice";
    auto listed = [&](const FontSize& s) { return std::binary_search(sizes.begin(), sizes.end(), s); };
    // What the layout measures with: the design sizes, in both faces.
    for (bool bold : {false, true}) {
        EXPECT_TRUE(listed({"", 70, bold})) << bold;
        EXPECT_TRUE(listed({"Fonts/Other.ttf", 44, bold})) << bold;
    }

    // The popup zooms in past its size and settles; every frame's runs are drawn from the list.
    DrawnSizes device;
    for (int i = 0; i <= 60; ++i) {
        const float t = static_cast<float>(i) / 40.f;
        const float k = i <= 40 ? 1.15f * t : 1.15f - 0.15f * static_cast<float>(i - 40) / 20.f;
        popup->localScale = {k, k};
        h.ui().Render(device);
    }
    for (int i = 0; i < 3; ++i) h.ui().Render(device);  // at rest
    ASSERT_FALSE(device.drawn.empty());
    for (const FontSize& d : device.drawn) EXPECT_TRUE(listed(d)) << "'" << d.font << "' " << d.pixels << " px";
    EXPECT_TRUE(listed({"", 35, true})) << "the title at rest: 70 design px on a half-size canvas";
    EXPECT_TRUE(listed({"Fonts/Other.ttf", 22, false})) << "the score at rest";

    // The player's larger text: every size the labels are laid out and drawn at is listed.
    h.ui().SetTextScale(1.3f);
    FontSizesInUse larger;
    larger.AddScene(h.engine(), h.camera().canvasScale(), h.ui().textScale());
    const std::vector<FontSize>& big = larger.sizes();
    device.drawn.clear();
    for (int i = 0; i < 3; ++i) h.ui().Render(device);
    ASSERT_FALSE(device.drawn.empty());
    for (const FontSize& d : device.drawn)
        EXPECT_TRUE(std::binary_search(big.begin(), big.end(), d)) << "'" << d.font << "' " << d.pixels << " px";
    EXPECT_TRUE(std::binary_search(big.begin(), big.end(), FontSize{"Fonts/Other.ttf", 57, false}))
        << "the score laid out at 1.3 x 44 design px";
}

}  // namespace
}  // namespace engine::test
