// File sprites are decoded at their first use, not when they are loaded: loading reads the PNG
// header for the size, so a scene can build pages it does not show without decoding them. What
// must still hold: the size is known before the pixels and agrees with them; a file whose pixels
// do not decode draws the placeholder and says so once, at that first use; two threads asking
// at once share one decode; and a file still on its way (the browser fetches a later chapter's
// art when it is first drawn) draws nothing, is asked for once, and shows once it is there.
#include <gtest/gtest.h>

#include <png.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/platform/DeferredFiles.h"
#include "engine/testing/Harness.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/SpriteLibrary.h"
#include "tests/support/PngFixtures.h"
#include "tests/support/TempFiles.h"

namespace engine::test {
namespace {

using kestrune::test::TempDir;

void Write(const std::filesystem::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary) << bytes;
}

std::string Rgba(int width, int height) {
    kestrune::test::PngFormat f;
    f.width = width;
    f.height = height;
    f.colorType = PNG_COLOR_TYPE_RGBA;
    f.sample = [](int x, int y, int channel) {
        return static_cast<std::uint16_t>(channel == 3 ? 255 : (x * 40 + y * 7 + channel * 90) % 256);
    };
    return kestrune::test::EncodePng(f);
}

TEST(SpriteFile, IsDecodedAtItsFirstUseWithTheSizeKnownBefore) {
    Harness h;  // captures the log
    TempDir dir;
    Write(dir / "page.png", Rgba(6, 4));
    Sprite s = SpriteLibrary::LoadFile(dir / "page.png", "page");
    EXPECT_FALSE(s.empty());
    EXPECT_EQ(s.size(), (Vec2{6, 4}));
    // Gone before its first use: the pixels were not read at load.
    std::filesystem::rename(dir / "page.png", dir / "moved.png");
    ASSERT_NE(s.picture(), nullptr);
    EXPECT_TRUE(s.isPlaceholder());
    EXPECT_EQ(h.log().Count("page.png", LogLevel::Error), 1);

    // Used while the file is there, it keeps its pixels.
    Sprite t = SpriteLibrary::LoadFile(dir / "moved.png", "moved");
    const Picture* pic = t.picture();
    std::filesystem::remove(dir / "moved.png");
    ASSERT_NE(pic, nullptr);
    EXPECT_FALSE(t.isPlaceholder());
    EXPECT_EQ(pic->width(), 6);
    EXPECT_EQ(pic->height(), 4);
    EXPECT_EQ(t.picture(), pic);
}

TEST(SpriteFile, PixelsThatDoNotDecodeDrawThePlaceholderLoggedOnce) {
    Harness h;
    TempDir dir;
    Write(dir / "broken.png", kestrune::test::PngWithHeaderOnly(12, 9));  // a sound header, no pixels
    Sprite s = SpriteLibrary::LoadFile(dir / "broken.png", "broken");
    EXPECT_EQ(s.size(), (Vec2{12, 9}));
    EXPECT_EQ(h.log().Count("broken.png", LogLevel::Error), 0) << "nothing is decoded at load";
    EXPECT_TRUE(s.isPlaceholder());
    (void)s.picture();
    EXPECT_EQ(h.log().Count("broken.png", LogLevel::Error), 1);
    EXPECT_EQ(s.size(), (Vec2{12, 9})) << "drawn at the size its header gave";

    // Files that do not even start like a PNG are reported at load, as before.
    Write(dir / "text.png", "not a picture");
    Sprite u = SpriteLibrary::LoadFile(dir / "text.png", "text");
    EXPECT_EQ(h.log().Count("text.png", LogLevel::Error), 1);
    EXPECT_TRUE(u.isPlaceholder());
}

TEST(SpriteFile, TwoThreadsAtItsFirstUseShareOneDecode) {
    TempDir dir;
    Write(dir / "big.png", Rgba(256, 256));
    for (int round = 0; round < 20; ++round) {
        Sprite s = SpriteLibrary::LoadFile(dir / "big.png", "big");
        const Picture* a = nullptr;
        std::thread other([&] { a = s.picture(); });
        const Picture* b = s.picture();
        other.join();
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(a, b);
        EXPECT_EQ(b->width(), 256);
    }
}

TEST(SpriteFile, AFileOnItsWayDrawsNothingIsAskedForOnceAndShowsWhenItArrives) {
    Harness h;
    TempDir dir;
    std::vector<std::string> asked;
    DeferredFiles deferred([&](const std::string& package) { asked.push_back(package); });
    Write(dir / "later.png", "");  // the placeholder the page writes
    deferred.Add(dir / "later.png", "chapter2", 6, 4);
    h.engine().SetService<DeferredFiles>(&deferred);

    Sprite s = h.ui().sprites().Load((dir / "later.png").string());
    EXPECT_EQ(s.size(), (Vec2{6, 4})) << "the size comes from the package's table";
    EXPECT_TRUE(asked.empty()) << "loading fetches nothing: a page not shown may never need it";
    const std::uint32_t before = s.revision();
    const Picture* waiting = s.picture();
    ASSERT_NE(waiting, nullptr);
    EXPECT_EQ(waiting->GetPixel(0, 0).a, 0) << "a sprite on its way draws nothing";
    EXPECT_FALSE(s.isPlaceholder());
    EXPECT_TRUE(s.waiting());
    (void)s.picture();
    EXPECT_EQ(asked, std::vector<std::string>{"chapter2"}) << "one fetch, however often it is drawn";
    EXPECT_GT(deferred.waits(), 0u);
    deferred.Failed("chapter2");
    (void)s.picture();
    EXPECT_EQ(asked.size(), 2u) << "a failed fetch is asked for again at the next draw";

    Write(dir / "later.png", Rgba(6, 4));
    deferred.Arrived("chapter2");
    EXPECT_NE(s.revision(), before) << "the frame that shows it must differ from those that did not";
    EXPECT_FALSE(s.waiting());
    const Picture* pic = s.picture();
    ASSERT_NE(pic, nullptr);
    EXPECT_NE(pic, waiting);
    EXPECT_EQ(pic->width(), 6);
    EXPECT_EQ(pic->GetPixel(0, 0).a, 255);
    EXPECT_EQ(h.log().Count("later.png", LogLevel::Error), 0);
    EXPECT_EQ(asked.size(), 2u);

    // One file however its path is written; a file not in the table is no concern of it.
    DeferredFiles names(nullptr);
    names.Add("/Assets/a.png", "p", 1, 1);
    EXPECT_TRUE(names.Pending("Assets/a.png"));
    EXPECT_TRUE(names.Pending("./Assets/./a.png"));
    EXPECT_FALSE(names.Pending("Assets/b.png"));
    EXPECT_FALSE(names.Want("Assets/b.png"));
    h.engine().SetService<DeferredFiles>(nullptr);
}

}  // namespace
}  // namespace engine::test
