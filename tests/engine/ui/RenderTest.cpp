// Off-screen rendering: drawing order, group opacity, scale and pivot, sprites from pictures,
// sliced (nine-slice) panels, masks, letterbox bars, text, and the placeholder for a sprite file that cannot be read.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

#include "engine/testing/Harness.h"
#include "engine/ui/Camera.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RenderDevice.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "tests/engine/ui/UiTestScene.h"

namespace engine::test {
namespace {

// Screen pixel (x, y-up) of a design point on a 540 x 960 frame (scale 0.5).
Rgba8 At(const Picture& p, Vec2 design) {
    return p.GetPixel(static_cast<int>(270 + design.x / 2), static_cast<int>(480 + design.y / 2));
}

void ExpectColor(Rgba8 got, Rgba8 want, int tolerance = 1) {
    EXPECT_NEAR(got.r, want.r, tolerance);
    EXPECT_NEAR(got.g, want.g, tolerance);
    EXPECT_NEAR(got.b, want.b, tolerance);
}

TEST(Render, SmallTreeMatchesTheExpectedPixels) {
    Harness h;
    h.BuildScene("T", [&](Scene& s) {
        AddImage(s.root(), "Back", {0, 0}, {600, 600}, Color::Rgba8(0, 0, 255));
        Node* panel = AddRect(s.root(), "Panel", {0, 0}, {600, 600});
        AddImage(panel, "Red", {-100, 0}, {200, 200}, Color::Rgba8(255, 0, 0));
        // A later sibling draws over an earlier one.
        AddImage(panel, "Green", {0, 0}, {100, 100}, Color::Rgba8(0, 255, 0));
        // Scale 2 around a corner pivot: covers 0 … 100 x 0 … -100 … doubled.
        Image* scaled = AddImage(panel, "Scaled", {200, -100}, {50, 50}, Color::Rgba8(255, 255, 0));
        scaled->node()->pivot = {0, 1};
        scaled->node()->localScale = {2, 2};
    });
    Picture p = h.RenderToPicture(540, 960);
    ExpectColor(At(p, {-150, 50}), {255, 0, 0, 255});
    ExpectColor(At(p, {20, 20}), {0, 255, 0, 255});
    ExpectColor(At(p, {-180, -180}), {0, 0, 255, 255});
    ExpectColor(At(p, {290, -190}), {255, 255, 0, 255});  // inside the doubled rect
    ExpectColor(At(p, {290, -210}), {0, 0, 255, 255});    // just below it
    ExpectColor(At(p, {400, 400}), {0, 0, 0, 255});       // background
}

// A 4 x 4 panel picture with one-pixel borders: red corners, green edges, a blue centre. Drawn
// sliced with each border 40 units wide, over boxes of other shapes than the picture's.
TEST(Render, SlicedImagesKeepTheirCornersAndStretchEdgesAndCentre) {
    auto pic = std::make_shared<Picture>(4, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            int edges = (x == 0 || x == 3) + (y == 0 || y == 3);
            pic->SetPixel(x, y,
                          edges == 2   ? Rgba8{255, 0, 0, 255}
                          : edges == 1 ? Rgba8{0, 255, 0, 255}
                                       : Rgba8{0, 0, 255, 255});
        }
    Image *wide = nullptr, *small = nullptr;
    Harness h;
    h.BuildScene("T", [&](Scene& s) {
        for (Image** img : {&wide, &small}) {
            *img = AddImage(s.root(), "Panel", {0, 0}, {400, 200});
            (*img)->sprite = Sprite::FromPicture(pic, "panel");
            (*img)->type = Image::Type::Sliced;
            (*img)->sliceBorder = {1, 1, 1, 1};
            (*img)->sliceScale = 40;
        }
        small->node()->anchoredPosition = {0, 300};
        small->node()->SetSize({60, 60});
    });
    Picture p = h.RenderToPicture(540, 960);
    // The 400 x 200 box spans -200 … 200 by -100 … 100; its corners stay 40 x 40, where a plain
    // stretch would make them 100 x 50.
    struct Probe {
        Vec2 at;
        Rgba8 want;
    };
    const Rgba8 red{255, 0, 0, 255}, green{0, 255, 0, 255}, blue{0, 0, 255, 255};
    for (const Probe& c : std::vector<Probe>{{{-185, -85}, red},
                                             {{185, 85}, red},
                                             {{-185, 85}, red},
                                             {{-150, -85}, green},  // bottom edge, just past the corner
                                             {{150, 85}, green},    // top edge
                                             {{-185, -50}, green},  // left edge, just above the corner
                                             {{185, 0}, green},     // right edge
                                             {{-150, -50}, blue},
                                             {{0, 0}, blue},
                                             {{150, 50}, blue}}) {
        SCOPED_TRACE(testing::Message() << c.at.x << ", " << c.at.y);
        ExpectColor(At(p, c.at), c.want);
    }
    // A 60 x 60 box is smaller than its two 40-unit borders: the corners shrink alike to 30 and
    // meet, with no edge or centre between them.
    for (Vec2 at : {Vec2{-25, 275}, Vec2{-5, 295}, Vec2{25, 325}, Vec2{5, 305}}) ExpectColor(At(p, at), red);
}

TEST(Render, GroupAlphaMultipliesDownTheTree) {
    Harness h;
    CanvasGroup *outer = nullptr, *inner = nullptr;
    Image* img = nullptr;
    h.BuildScene("T", [&](Scene& s) {
        Node* a = AddRect(s.root(), "Popup", {0, 0}, {400, 400});
        outer = a->AddComponent<CanvasGroup>();
        Node* b = AddRect(a, "Panel", {0, 0}, {400, 400});
        inner = b->AddComponent<CanvasGroup>();
        img = AddImage(b, "White", {0, 0}, {200, 200});
    });
    outer->alpha = 0.5f;
    inner->alpha = 0.5f;
    img->color.a = 0.8f;
    EXPECT_NEAR(CanvasGroup::EffectiveAlpha(img->node()), 0.25f, 1e-6);
    Picture p = h.RenderToPicture(540, 960);
    ExpectColor(At(p, {0, 0}), {51, 51, 51, 255}, 2);  // white at 0.2 over black
    outer->alpha = 0;
    p = h.RenderToPicture(540, 960);
    ExpectColor(At(p, {0, 0}), {0, 0, 0, 255});
    // A group that ignores its parents shows at its own alpha.
    inner->ignoreParentGroups = true;
    inner->alpha = 1;
    img->color.a = 1;
    outer->alpha = 0.2f;
    EXPECT_NEAR(CanvasGroup::EffectiveAlpha(img->node()), 1, 1e-6);
}

TEST(Render, SpritesFromPicturesAreSampledNearestWithTint) {
    Harness h;
    auto pic = std::make_shared<Picture>(2, 2);
    pic->SetPixel(0, 0, {255, 0, 0, 255});    // bottom-left
    pic->SetPixel(1, 0, {0, 255, 0, 255});    // bottom-right
    pic->SetPixel(0, 1, {0, 0, 255, 255});    // top-left
    pic->SetPixel(1, 1, {255, 255, 255, 0});  // top-right: transparent
    Image* img = nullptr;
    h.BuildScene("T", [&](Scene& s) {
        AddImage(s.root(), "Back", {0, 0}, {400, 400}, Color::Rgba8(100, 100, 100));
        img = AddImage(s.root(), "Pic", {0, 0}, {400, 400});
        img->sprite = Sprite::FromPicture(pic, "quad");
    });
    Picture p = h.RenderToPicture(540, 960);
    ExpectColor(At(p, {-100, -100}), {255, 0, 0, 255});
    ExpectColor(At(p, {100, -100}), {0, 255, 0, 255});
    ExpectColor(At(p, {-100, 100}), {0, 0, 255, 255});
    ExpectColor(At(p, {100, 100}), {100, 100, 100, 255});
    // Changed in place and announced: the next frame shows it.
    pic->SetPixel(0, 0, {0, 0, 0, 255});
    img->sprite.NotifyPictureChanged();
    img->color = Color::Rgba8(255, 255, 255, 128);
    p = h.RenderToPicture(540, 960);
    ExpectColor(At(p, {-100, -100}), {50, 50, 50, 255}, 2);  // black at half over grey
}

TEST(Render, MissingSpriteFileLogsOnceAndDrawsThePlaceholder) {
    Harness h;
    h.BuildScene("T", [&](Scene& s) {
        for (int i = 0; i < 3; ++i) {
            Image* img = AddImage(s.root(), "Tile", {static_cast<float>(i * 200 - 200), 0}, {160, 160});
            img->sprite = Sprite::Load("Assets/does-not-exist/tile.png");
        }
    });
    EXPECT_EQ(h.log().Count("does-not-exist/tile.png", LogLevel::Error), 1);
    Picture p = h.RenderToPicture(540, 960);
    // Magenta and black squares.
    bool magenta = false, black = false;
    for (int dx = -40; dx < 40; dx += 2) {
        Rgba8 c = At(p, {static_cast<float>(dx), 0});
        magenta = magenta || (c.r == 255 && c.g == 0 && c.b == 255);
        black = black || (c.r == 0 && c.g == 0 && c.b == 0);
    }
    EXPECT_TRUE(magenta);
    EXPECT_TRUE(black);
    h.Step(3);  // the game goes on
}

TEST(Render, MasksClipAndBarsStayClear) {
    Harness h;
    h.BuildScene("T", [&](Scene& s) {
        Node* view = AddRect(s.root(), "View", {0, 0}, {200, 200});
        view->AddComponent<RectMask2D>();
        AddImage(view, "Wide", {0, 0}, {1000, 100}, Color::White());
    });
    Picture p = h.RenderToPicture(540, 960);
    ExpectColor(At(p, {90, 0}), {255, 255, 255, 255});
    ExpectColor(At(p, {110, 0}), {0, 0, 0, 255});
    // A squarish window: the canvas is letterboxed, nothing drawn in the side bars.
    h.BuildScene("U", [&](Scene& s) { AddImage(s.root(), "All", {0, 0}, {4000, 4000}, Color::White()); });
    Picture wide = h.RenderToPicture(640, 600, Color::Rgba8(10, 20, 30));
    ExpectColor(wide.GetPixel(320, 300), {255, 255, 255, 255});
    ExpectColor(wide.GetPixel(10, 300), {10, 20, 30, 255});
    ExpectColor(wide.GetPixel(630, 300), {10, 20, 30, 255});
    // A landscape window: the canvas is as wide as the window, drawn to its edges.
    Picture landscape = h.RenderToPicture(960, 540, Color::Rgba8(10, 20, 30));
    ExpectColor(landscape.GetPixel(2, 270), {255, 255, 255, 255});
    ExpectColor(landscape.GetPixel(957, 270), {255, 255, 255, 255});
}

TEST(Render, TextIsDrawnInItsColourAndRichRunsInTheirs) {
    Harness h;
    Text* t = nullptr;
    h.BuildScene("T", [&](Scene& s) {
        Node* n = AddRect(s.root(), "Label", {0, 0}, {1000, 200});
        t = n->AddComponent<Text>();
        t->fontSize = 90;
        t->color = Color::White();
        t->alignment = TextAnchor::MiddleLeft;
        t->text = "III<color=#ff0000>III</color>";
    });
    Picture p = h.RenderToPicture(1080, 1920);
    // Scan the middle line of the label: white pixels on the left part, red on the right.
    int white = 0, red = 0;
    for (int x = 0; x < 1080; ++x) {
        Rgba8 c = p.GetPixel(x, 960);
        if (c.r > 200 && c.g > 200) ++white;
        else if (c.r > 200 && c.g < 50) ++red;
    }
    EXPECT_GT(white, 20);
    EXPECT_GT(red, 20);
    EXPECT_NEAR(white, red, 4);
}

TEST(Render, ButtonsShowTheirPressedAndDisabledLooks) {
    Harness h;
    Button* b = nullptr;
    CanvasGroup* group = nullptr;
    int clicks = 0;
    h.BuildScene("T", [&](Scene& s) {
        Node* panel = AddRect(s.root(), "Panel", {0, 0}, {600, 600});
        group = panel->AddComponent<CanvasGroup>();
        b = AddButton(panel, "Play", {0, 0}, {300, 300}, &clicks);
        b->colors.pressedColor = Color::Rgba8(128, 128, 128);
        b->colors.disabledColor = Color::Rgba8(64, 64, 64);
    });
    ExpectColor(At(h.RenderToPicture(540, 960), {0, 0}), {255, 255, 255, 255});
    h.PointerDown({0, 0});
    h.Step();
    EXPECT_TRUE(b->isPressed());
    ExpectColor(At(h.RenderToPicture(540, 960), {0, 0}), {128, 128, 128, 255});
    h.PointerUp({0, 0});
    h.Step();
    EXPECT_EQ(clicks, 1);
    ExpectColor(At(h.RenderToPicture(540, 960), {0, 0}), {245, 245, 245, 255});  // still hovered
    // A group that stops interaction shows the disabled look without touching the button.
    group->interactable = false;
    ExpectColor(At(h.RenderToPicture(540, 960), {0, 0}), {64, 64, 64, 255});
    group->interactable = true;
    b->SetInteractable(false);
    ExpectColor(At(h.RenderToPicture(540, 960), {0, 0}), {64, 64, 64, 255});
}

// A label that grows (a popup zooming in) asks for its runs at a few step sizes, each scaled by
// at most 4 %, not at every size it passes: each new size opened a font and rendered the texts
// again, every frame of the zoom (up to 12 px the steps are whole pixels). At rest it is drawn at
// its own size.
TEST(Render, AGrowingLabelIsDrawnFromAFewStepSizes) {
    struct Sizes : RenderDevice {
        std::vector<TextDraw> texts;
        void BeginFrame(int, int, Color) override { texts.clear(); }
        void SetClip(const Rect*) override {}
        void DrawSprite(const SpriteDraw&) override {}
        void DrawText(const TextDraw& d) override { texts.push_back(d); }
        void EndFrame() override {}
    } device;
    Harness h;
    Text* label = nullptr;
    h.BuildScene("T", [&](Scene& s) {
        label = AddRect(s.root(), "Label", {0, 0}, {800, 200})->AddComponent<Text>();
        label->text = "Paused";
        label->fontSize = 60;
    });
    h.camera().SetScreenSize(540, 960);
    std::set<int> asked;
    for (int i = 0; i <= 40; ++i) {
        label->node()->localScale = {0.2f + 0.02f * i, 0.2f + 0.02f * i};
        h.ui().Render(device);
        ASSERT_EQ(device.texts.size(), 1u);
        const TextDraw& d = device.texts[0];
        if (i == 0) {
            EXPECT_EQ(d.pixels, 0) << "a label's first frame is at its own size";
            continue;
        }
        ASSERT_GT(d.pixels, 0) << "frame " << i;
        EXPECT_EQ(d.pixels, TextDraw::StepPixels(d.size));
        EXPECT_LE(std::abs(d.size / static_cast<float>(d.pixels) - 1), 0.041f + 0.5f / static_cast<float>(d.pixels))
            << d.size;
        asked.insert(d.pixels);
    }
    // 6 px to 30 px: 41 sizes on screen, from a handful of steps.
    EXPECT_LE(asked.size(), 22u);
    // One draw at the same size is a zoom's turn (an overshoot's peak): still a step, so no face
    // is opened at a size that is neither a step nor the label's own.
    h.ui().Render(device);
    ASSERT_EQ(device.texts.size(), 1u);
    EXPECT_EQ(device.texts[0].pixels, TextDraw::StepPixels(30.f));
    h.ui().Render(device);  // the same size again: at rest
    ASSERT_EQ(device.texts.size(), 1u);
    EXPECT_EQ(device.texts[0].pixels, 0);
    EXPECT_FLOAT_EQ(device.texts[0].size, 30.f);
}

}  // namespace
}  // namespace engine::test
