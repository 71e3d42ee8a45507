// The main camera: letterboxing of the design canvas, world/screen/viewport conversions, safe area.
#include <gtest/gtest.h>

#include "engine/testing/Harness.h"
#include "engine/ui/Camera.h"

namespace engine::test {
namespace {

// Compares within a thousandth because scales such as 1000 / 1920 are not exact in float. A
// failure is reported at these lines, not at the caller's.
void ExpectVec(Vec2 v, float x, float y) {
    EXPECT_NEAR(v.x, x, 1e-3);
    EXPECT_NEAR(v.y, y, 1e-3);
}

struct ScreenCase {
    // Becomes the suffix of the generated test name, so it must be unique and hold only letters,
    // digits or underscores.
    const char* name;
    int w, h;
    Rect canvas;        // expected pixelRect
    float canvasWidth;  // design pixels: 1080, wider in a landscape window
};

class Letterbox : public ::testing::TestWithParam<ScreenCase> {};

TEST_P(Letterbox, FitsTheCanvasAndCentresIt) {
    Camera cam;
    cam.SetScreenSize(GetParam().w, GetParam().h);
    Rect r = cam.pixelRect(), e = GetParam().canvas;
    EXPECT_NEAR(r.x, e.x, 1e-3);
    EXPECT_NEAR(r.y, e.y, 1e-3);
    EXPECT_NEAR(r.width, e.width, 1e-3);
    EXPECT_NEAR(r.height, e.height, 1e-3);
    // The canvas corners land on the corners of that rect, whatever the window.
    const Vec2 half = cam.canvasSize() / 2;
    ExpectVec(cam.DesignToScreen({-half.x, -half.y}), e.x, e.y);
    ExpectVec(cam.DesignToScreen({half.x, half.y}), e.xMax(), e.yMax());
    // Looser than the other checks because the table rounds its widths: 1920 * 1920 / 1080 is
    // 3413.333..., written as 3413.33.
    EXPECT_NEAR(cam.canvasSize().x, GetParam().canvasWidth, 1e-2);
    EXPECT_FLOAT_EQ(cam.canvasSize().y, 1920);
    // The round trip shows only that the two conversions undo each other; the corner checks above
    // pin the mapping itself.
    ExpectVec(cam.ScreenToDesign(cam.DesignToScreen({123, -456})), 123, -456);
}

// With bars, the scale is the smaller of w / 1080 and h / 1920. For 1100 x 1000 that is 0.5208, so
// the canvas is 562.5 wide and (1100 - 562.5) / 2 = 268.75 is left on each side.
INSTANTIATE_TEST_SUITE_P(
    Screens, Letterbox,
    ::testing::Values(ScreenCase{"Exact", 1080, 1920, {0, 0, 1080, 1920}, 1080},
                      ScreenCase{"Half", 540, 960, {0, 0, 540, 960}, 1080},
                      // Wider than tall, but too narrow for the sides' controls.
                      ScreenCase{"SquarishBarsOnTheSides", 1100, 1000, {268.75f, 0, 562.5f, 1000}, 1080},
                      // Landscape: the canvas widens to the window's shape, no bars.
                      ScreenCase{"LandscapeFillsTheWindow", 1920, 1080, {0, 0, 1920, 1080}, 3413.33f},
                      ScreenCase{"FourByThree", 800, 600, {0, 0, 800, 600}, 2560},
                      ScreenCase{"TallBarsAboveAndBelow", 1080, 2340, {0, 210, 1080, 1920}, 1080}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Camera, WorldUnitsAreAHundredDesignPixels) {
    Camera cam;
    cam.SetScreenSize(540, 960);
    ExpectVec(cam.WorldToScreenPoint({0, 0}), 270, 480);
    // This window shows the canvas at half size, so one world unit is 100 design pixels but 50
    // screen pixels, counted from the centre.
    ExpectVec(cam.WorldToScreenPoint({1, 2}), 270 + 50, 480 + 100);
    ExpectVec(cam.ScreenToWorldPoint({0, 0}), -5.4f, -9.6f);
    ExpectVec(cam.WorldToViewportPoint({0, 0}), 0.5f, 0.5f);
    ExpectVec(cam.WorldToViewportPoint({5.4f, 9.6f}), 1, 1);
    // The viewport runs from 0 to 1 over 10.8 x 19.2 world units: (0.25 - 0.5) * 10.8 = -2.7 and
    // (0.75 - 0.5) * 19.2 = 4.8.
    ExpectVec(cam.ViewportToWorldPoint({0.25f, 0.75f}), -2.7f, 4.8f);
}

TEST(Camera, ViewportIsTheCanvasAreaNotTheWindow) {
    Camera cam;
    cam.SetScreenSize(1100, 1000);
    // Viewport zero is the canvas's left edge, 268.75 pixels into the window, past the bar.
    ExpectVec(cam.ScreenToViewportPoint({268.75f, 0}), 0, 0);
    ExpectVec(cam.ViewportToScreenPoint({1, 1}), 268.75f + 562.5f, 1000);
}

TEST(Camera, SafeAreaIsTheScreenUnlessSet) {
    Harness h;
    h.camera().SetScreenSize(1080, 2340);
    EXPECT_EQ(Screen::width(), 1080);
    EXPECT_EQ(Screen::height(), 2340);
    EXPECT_EQ(Screen::safeArea(), (Rect{0, 0, 1080, 2340}));
    h.camera().SetSafeArea({0, 102, 1080, 2166});
    EXPECT_EQ(Screen::safeArea(), (Rect{0, 102, 1080, 2166}));
    // An empty rect clears the setting, and the full screen is reported again.
    h.camera().SetSafeArea({});
    EXPECT_EQ(Screen::safeArea(), (Rect{0, 0, 1080, 2340}));
}

TEST(Camera, TapsLandOnTheSameNodesInAnyWindow) {
    Harness h;
    h.camera().SetScreenSize(1920, 1080);
    Node* n = nullptr;
    h.BuildScene("T", [&](Scene& s) {
        n = s.root()->AddChild("N");
        n->anchoredPosition = {400, -800};
    });
    // The scale here is 1080 / 1920 = 0.5625, so the node's centre lies at 960 + 225 = 1185 across
    // and 540 - 450 = 90 in y.
    Vec2 screen = h.camera().DesignToScreen(n->WorldRect().Center());
    ExpectVec(h.camera().ScreenToDesign(screen), 400, -800);
}

}  // namespace
}  // namespace engine::test
