// File sprites are decoded at their first use, not when they are loaded: loading reads the PNG
// header for the size, so a scene can build pages it does not show without decoding them. What
// must still hold: the size is known before the pixels and agrees with them; a file whose pixels
// do not decode draws the placeholder and says so once, at that first use; and two threads asking
// at once share one decode.
#include <gtest/gtest.h>

#include <png.h>

#include <filesystem>
#include <fstream>
#include <thread>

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

}  // namespace
}  // namespace engine::test
