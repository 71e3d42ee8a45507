// A recorded frame says whether it shows a picture of the game at all: the browser's page keeps
// its loading screen over frames that show only the clear colour and plain fills of the whole
// drawing area (the fade between scenes over an empty scene or at its darkest, the letterboxed
// game area filled) and hides it at the first frame that shows the game. A frame that shows
// anything else, however little, must count as a picture, and an invisible draw must not.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "engine/picture/Picture.h"
#include "engine/ui/DrawList.h"
#include "engine/ui/Sprite.h"

namespace engine::test {
namespace {

constexpr int kW = 100, kH = 200;

Quad Box(float x, float y, float w, float h) { return Quad{{x, y}, {w, 0}, {0, h}}; }
const Quad kScreen = Box(0, 0, kW, kH);
const SpriteDraw kFade{nullptr, kScreen, {}, Color::Black()};

TEST(DrawListPicture, OnlyTheClearColourAndFillsOfTheWholeAreaShowNoPicture) {
    const Sprite art = Sprite::FromPicture(std::make_shared<Picture>(2, 2, Rgba8{200, 10, 10, 255}), "art");
    const Rect game{0, 20, kW, 160};  // a letterboxed game area
    struct Case {
        const char* what;
        std::function<void(DrawList&)> draw;
        bool none;
    };
    const Case cases[] = {
        {"nothing drawn: the clear colour", [](DrawList&) {}, true},
        {"an opaque fill of the screen", [](DrawList& d) { d.DrawSprite(kFade); }, true},
        {"a larger one, drawn flipped",
         [](DrawList& d) {
             d.DrawSprite({nullptr, Box(kW + 5, kH + 5, -kW - 10, -kH - 10), {}, Color::Black()});
         },
         true},
        {"a fade on its way in over an empty scene",
         [](DrawList& d) {
             d.DrawSprite({nullptr, kScreen, {}, Color::Black().WithAlpha(0.4f)});
         },
         true},
        {"the letterboxed game area filled, the bars clear",
         [&](DrawList& d) {
             d.SetClip(&game);
             d.DrawSprite(kFade);
             d.SetClip(nullptr);
         },
         true},
        {"the game under the opaque fade",
         [&](DrawList& d) {
             d.SetClip(&game);
             d.DrawSprite({&art, Box(10, 30, 20, 20)});
             d.DrawText({"Play", "", 20, false, Color::White(), {10, 80}, 40});
             d.DrawSprite(kFade);
         },
         true},
        {"invisible draws after the fade",
         [&](DrawList& d) {
             d.DrawSprite(kFade);
             d.DrawSprite({&art, Box(10, 10, 20, 20), {}, Color::Clear()});
             d.DrawText({"Play", "", 20, false, Color::Clear(), {10, 50}, 40});
         },
         true},
        {"the game under the fade on its way out",
         [&](DrawList& d) {
             d.DrawSprite({&art, Box(10, 10, 20, 20)});
             d.DrawSprite({nullptr, kScreen, {}, Color::Black().WithAlpha(0.9f)});
         },
         false},
        {"a picture outside the area an opaque fill covers",
         [&](DrawList& d) {
             d.DrawSprite({&art, Box(10, 2, 20, 10)});
             d.SetClip(&game);
             d.DrawSprite(kFade);
         },
         false},
        {"a fill short of one edge",
         [](DrawList& d) {
             d.DrawSprite({nullptr, Box(0, 0, kW, kH - 1), {}, Color::Black()});
         },
         false},
        {"a picture over the whole screen",
         [&](DrawList& d) {
             d.DrawSprite({&art, kScreen});
         },
         false},
        {"a text after the fade",
         [](DrawList& d) {
             d.DrawSprite(kFade);
             d.DrawText({"Loading", "", 20, false, Color::White(), {10, 50}, 60});
         },
         false},
        {"a small rectangle on the clear colour",
         [](DrawList& d) {
             d.DrawSprite({nullptr, Box(5, 5, 10, 10), {}, Color::White()});
         },
         false},
    };
    for (const Case& c : cases) {
        DrawList list;
        list.BeginFrame(kW, kH, Color::Rgba8(24, 22, 32));
        c.draw(list);
        list.EndFrame();
        EXPECT_EQ(list.ShowsNoPicture(), c.none) << c.what;
    }
}

}  // namespace
}  // namespace engine::test
