// The SDL device on an off-screen software renderer. The window renders the first frame's
// texts ahead, on the thread that prepares that frame, and the device takes them over: a frame
// drawn from texts rendered ahead must match, pixel for pixel, the frame drawn by rendering each
// text at its first draw, whatever of it was rendered ahead (one run in several sizes and looks,
// a run rendered ahead but never drawn, a run drawn but not rendered ahead).
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/backends/sdl/SdlFonts.h"
#include "engine/backends/sdl/SdlOffscreen.h"
#include "engine/backends/sdl/SdlRenderDevice.h"
#include "engine/ui/DrawList.h"
#include "engine/ui/Sprite.h"

namespace engine::test {
namespace {

constexpr int kWidth = 240, kHeight = 160;
const Color kClear = Color::Rgba8(24, 22, 32);

void Texts(RenderDevice& d, bool withLast) {
    d.BeginFrame(kWidth, kHeight, kClear);
    d.DrawText({"Level 4/50", "", 20, false, Color::Rgba8(255, 240, 200), {8, 150}, 0});
    d.DrawText({"Level 4/50", "", 28, true, Color::Rgba8(120, 200, 255), {8, 120}, 0});
    d.DrawText({"Play", "", 28, false, Color::Rgba8(255, 255, 255, 180), {8, 80}, 0});
    if (withLast) d.DrawText({"Locked", "", 18, false, Color::Rgba8(200, 80, 80), {120, 40}, 0});
    d.EndFrame();
}

TEST(SdlTextAhead, DrawsTheSamePixelsAsTextsRenderedAtTheirFirstDraw) {
    SdlOffscreen plain(kWidth, kHeight, KESTRUNE_SOURCE_DIR), ahead(kWidth, kHeight, KESTRUNE_SOURCE_DIR);
    ASSERT_TRUE(plain.ok() && ahead.ok());
    ASSERT_TRUE(ahead.fonts().ok()) << "the shipped fonts are not under " << KESTRUNE_SOURCE_DIR;

    // Rendered ahead: the first three runs, and one the frame then does not draw.
    DrawList first;
    Texts(first, false);
    SdlFramePrerender pre(ahead.fonts());
    first.Replay(pre);
    pre.DrawText({"Never drawn", "", 20, false, Color::Rgba8(255, 255, 255), {0, 0}, 0});
    pre.DrawText({"Play", "", 28, false, Color::Rgba8(0, 0, 0), {50, 50}, 0});  // same run, other tint
    EXPECT_EQ(pre.size(), 4u) << "a run is rendered once whatever its tint and place";
    ahead.device().Adopt(pre);
    EXPECT_EQ(pre.size(), 0u);

    // Drawn with one more run that was not rendered ahead.
    DrawList frame;
    Texts(frame, true);
    frame.Replay(plain.device());
    frame.Replay(ahead.device());
    Picture a = plain.device().ReadPixels(), b = ahead.device().ReadPixels();
    ASSERT_EQ(a.width(), kWidth);
    ASSERT_EQ(b.width(), kWidth);
    EXPECT_TRUE(a.pixels() == b.pixels()) << "texts rendered ahead draw differently";
    int lit = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) lit += a.GetPixel(x, y).r > 100;
    EXPECT_GT(lit, 200) << "the texts were not drawn at all";
    EXPECT_EQ(ahead.device().cachedTextures(), plain.device().cachedTextures());
}

// Runs too small to read are not drawn: a popup zooming in from nothing would otherwise render
// its texts (and open a font face) at every size it passes.
TEST(SdlText, RunsTooSmallToReadAreNotDrawn) {
    SdlOffscreen screen(kWidth, kHeight, KESTRUNE_SOURCE_DIR);
    ASSERT_TRUE(screen.ok());
    ASSERT_TRUE(screen.fonts().ok()) << "the shipped fonts are not under " << KESTRUNE_SOURCE_DIR;
    struct Case {
        float size;
        bool drawn;
    };
    for (const Case c : {Case{1, false}, Case{4.4f, false}, Case{5, true}, Case{12, true}}) {
        SdlRenderDevice& d = screen.device();
        const size_t before = d.cachedTextures();
        d.BeginFrame(kWidth, kHeight, kClear);
        d.DrawText({"Play Play Play", "", c.size, false, Color::Rgba8(255, 255, 255), {4, 40}, 0});
        d.EndFrame();
        Picture shot = d.ReadPixels();
        int lit = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) lit += shot.GetPixel(x, y).r > 100;
        EXPECT_EQ(lit > 0, c.drawn) << "size " << c.size;
        EXPECT_EQ(d.cachedTextures() > before, c.drawn) << "size " << c.size;
    }
}

// Parts of a picture that meet at an edge between pixels (a sliced panel's nine, drawn at a
// scale) meet on screen too: SDL's software renderer cuts each rectangle's place and size to
// whole pixels on their own, which opened a pixel's gap of background between the parts.
TEST(SdlSprites, PartsThatMeetBetweenPixelsLeaveNoGap) {
    SdlOffscreen screen(kWidth, kHeight, KESTRUNE_SOURCE_DIR);
    ASSERT_TRUE(screen.ok());
    const Sprite white = Sprite::FromPicture(std::make_shared<Picture>(4, 4, Rgba8{255, 255, 255, 255}));
    SdlRenderDevice& d = screen.device();
    d.BeginFrame(kWidth, kHeight, kClear);
    const float edges[] = {10.6f, 50.3f, 90.7f, 131.45f, 170.2f};
    for (int i = 0; i + 1 < 5; ++i) {
        SpriteDraw s;
        s.sprite = &white;
        s.quad = {{edges[i], 20.4f}, {edges[i + 1] - edges[i], 0}, {0, 100.7f}};
        d.DrawSprite(s);
    }
    d.EndFrame();
    const Picture shot = d.ReadPixels();
    for (int y : {40, 80, 110})
        for (int x = 12; x < 169; ++x) ASSERT_GT(shot.GetPixel(x, y).r, 200) << "a gap at x " << x << ", y " << y;
}

}  // namespace
}  // namespace engine::test
