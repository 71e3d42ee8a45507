// Level images and import pictures in every PNG colour type and bit depth a designer's image
// editor may save: each must read as its pixels' grey values say. Also the round trip
// PNG -> grids -> PNG.
#include <gtest/gtest.h>

#include <png.h>

#include "content/GameInformation.h"
#include "tests/support/PngFixtures.h"
#include "tests/content/TestImages.h"

namespace kestrune::test {
namespace {

using engine::Picture;

// The reference level: 18 x 9, a diagonal and a block on layer 0, a ring on layer 1.
bool IsInk(int x, int y) {
    if (x < 9) return x == y || (x >= 5 && y <= 2);
    const int lx = x - 9;
    return (lx == 1 || lx == 6) && y >= 1 && y <= 6;
}

PngFormat Spec(int colorType, int bitDepth) {
    PngFormat s;
    s.width = 18;
    s.height = 9;
    s.colorType = colorType;
    s.bitDepth = bitDepth;
    const std::uint16_t max = static_cast<std::uint16_t>((1u << bitDepth) - 1);
    s.sample = [=](int x, int y, int channel) -> std::uint16_t {
        const bool ink = IsInk(x, y);
        const bool isAlpha = (colorType == PNG_COLOR_TYPE_GRAY_ALPHA && channel == 1) ||
                             (colorType == PNG_COLOR_TYPE_RGB_ALPHA && channel == 3);
        if (colorType == PNG_COLOR_TYPE_PALETTE) return ink ? 1 : 0;
        if (isAlpha) return max;
        return ink ? 0 : max;
    };
    if (colorType == PNG_COLOR_TYPE_PALETTE) s.paletteRgb = {250, 250, 245, 10, 10, 20};
    return s;
}

LevelInfo ReadLevel(const std::string& pngBytes) {
    Picture::LoadResult r = Picture::DecodePng(reinterpret_cast<const std::uint8_t*>(pngBytes.data()), pngBytes.size(), "fixture");
    EXPECT_TRUE(r.ok()) << r.error;
    return MakeLevel(r.picture);
}

TEST(PngFormats, EveryColourTypeAndDepthReadsAsTheSameLevel) {
    std::vector<Cell> cells;
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 18; ++x)
            if (IsInk(x, y)) cells.push_back({x / 9, x % 9, y});
    const LevelInfo reference = MakeLevel(LevelImage(2, cells));
    struct Case {
        int colorType, bitDepth;
    };
    const Case cases[] = {
        {PNG_COLOR_TYPE_GRAY, 1},       {PNG_COLOR_TYPE_GRAY, 2},      {PNG_COLOR_TYPE_GRAY, 4},
        {PNG_COLOR_TYPE_GRAY, 8},       {PNG_COLOR_TYPE_GRAY, 16},     {PNG_COLOR_TYPE_GRAY_ALPHA, 8},
        {PNG_COLOR_TYPE_GRAY_ALPHA, 16}, {PNG_COLOR_TYPE_RGB, 8},       {PNG_COLOR_TYPE_RGB, 16},
        {PNG_COLOR_TYPE_RGB_ALPHA, 8},  {PNG_COLOR_TYPE_RGB_ALPHA, 16}, {PNG_COLOR_TYPE_PALETTE, 1},
        {PNG_COLOR_TYPE_PALETTE, 2},    {PNG_COLOR_TYPE_PALETTE, 4},   {PNG_COLOR_TYPE_PALETTE, 8},
    };
    for (Case c : cases) {
        LevelInfo level = ReadLevel(EncodePng(Spec(c.colorType, c.bitDepth)));
        EXPECT_EQ(level.layerMatrixList, reference.layerMatrixList) << "colour type " << c.colorType << ", depth " << c.bitDepth;
        EXPECT_EQ(level.tileCount, reference.tileCount);
        PngFormat interlaced = Spec(c.colorType, c.bitDepth);
        interlaced.interlaced = true;
        EXPECT_EQ(ReadLevel(EncodePng(interlaced)).layerMatrixList, reference.layerMatrixList)
            << "interlaced, colour type " << c.colorType << ", depth " << c.bitDepth;
    }
}

TEST(PngFormats, SixteenBitGreyKeepsTheHalfwaySplit) {
    // 0x7FFF is grey 0.49999 (a tile), 0x8000 grey 0.50001 (empty).
    PngFormat s;
    s.width = 9;
    s.height = 9;
    s.colorType = PNG_COLOR_TYPE_GRAY;
    s.bitDepth = 16;
    s.sample = [](int x, int, int) -> std::uint16_t { return x < 4 ? 0x7FFF : 0x8000; };
    LevelInfo level = ReadLevel(EncodePng(s));
    EXPECT_EQ(level.tileCount, 4 * 9);
}

TEST(PngFormats, PaletteWithTransparencyImportsTransparentCellsAsEmpty) {
    // A 90 x 90 drawing: palette 0 transparent black (the usual editor background), 1 opaque
    // black, 2 white. The left half is ink, the right top quarter white, the rest transparent.
    PngFormat s;
    s.width = 90;
    s.height = 90;
    s.colorType = PNG_COLOR_TYPE_PALETTE;
    s.bitDepth = 8;
    s.paletteRgb = {0, 0, 0, 0, 0, 0, 255, 255, 255};
    s.paletteAlpha = {0, 255, 255};
    s.sample = [](int x, int y, int) -> std::uint16_t { return x < 45 ? 1 : (y >= 45 ? 2 : 0); };
    const std::string bytes = EncodePng(s);
    Picture::LoadResult img = Picture::DecodePng(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), "drawing");
    ASSERT_TRUE(img.ok()) << img.error;
    ImportLevelImageInfo info;
    info.img = img.picture;
    info.size = {9, 9};
    info.layerCount = 1;
    GameInformation::ImportResult r = GameInformation::ImportImageIntoLevelImage(info, 0.99f);
    ASSERT_TRUE(r.ok()) << r.error;
    LevelInfo level = MakeLevel(r.picture);
    // Cell columns 0..3 sample x = 5, 15, 25, 35 (ink), column 4 samples x = 45; the
    // transparent and white cells stay empty.
    EXPECT_EQ(level.tileCount, 4 * 9);
    EXPECT_EQ(level.layerMatrixList[0](0, 3), 1);
    EXPECT_EQ(level.layerMatrixList[0](0, 4), 0);
}

TEST(PngFormats, SixteenBitRgbaImportUsesItsAlpha) {
    PngFormat s;
    s.width = 9;
    s.height = 9;
    s.colorType = PNG_COLOR_TYPE_RGB_ALPHA;
    s.bitDepth = 16;
    // Black everywhere; alpha zero in the top four rows.
    s.sample = [](int, int y, int channel) -> std::uint16_t { return channel == 3 ? (y >= 5 ? 0 : 0xFFFF) : 0; };
    const std::string bytes = EncodePng(s);
    Picture::LoadResult img = Picture::DecodePng(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), "rgba16");
    ASSERT_TRUE(img.ok()) << img.error;
    ImportLevelImageInfo info;
    info.img = img.picture;
    info.layerCount = 1;
    GameInformation::ImportResult r = GameInformation::ImportImageIntoLevelImage(info, 0.99f);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(GameInformation::GetTileCountFromImage(r.picture), 5 * 9);
}

TEST(PngFormats, SixteenBitSamplesRoundToTheNearestEightBitValue) {
    // Import thresholds an 8-bit picture, so a 16-bit sample must become the nearest 8-bit value,
    // not its high byte: grey 64879 (0.98999) is ink at 0.99 and alpha 656 (0.01001) is opaque,
    // while cutting to the high byte makes both 253 / 2, empty cells.
    PngFormat s;
    s.width = 9;
    s.height = 9;
    s.colorType = PNG_COLOR_TYPE_RGB_ALPHA;
    s.bitDepth = 16;
    s.sample = [](int x, int, int channel) -> std::uint16_t {
        if (channel == 3) return x == 2 ? 656 : (x == 3 ? 600 : 0xFFFF);
        return x == 0 ? 64879 : (x == 1 ? 65000 : 0);
    };
    const std::string bytes = EncodePng(s);
    Picture::LoadResult img = Picture::DecodePng(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), "rgba16");
    ASSERT_TRUE(img.ok()) << img.error;
    EXPECT_EQ(img.picture.GetPixel(0, 0), (engine::Rgba8{252, 252, 252, 255}));
    EXPECT_EQ(img.picture.GetPixel(2, 0).a, 3);
    ImportLevelImageInfo info;
    info.img = img.picture;
    info.layerCount = 1;
    GameInformation::ImportResult r = GameInformation::ImportImageIntoLevelImage(info, 0.99f);
    ASSERT_TRUE(r.ok()) << r.error;
    LevelInfo level = MakeLevel(r.picture);
    for (int x = 0; x < 9; ++x) EXPECT_EQ(level.layerMatrixList[0](4, x), x == 1 || x == 3 ? 0 : 1) << "column " << x;
}

TEST(PngFormats, RoundTripPngToGridsToPng) {
    TempDir dir;
    std::vector<Cell> cells{{0, 0, 0}, {0, 8, 8}, {0, 4, 4}, {1, 7, 7}, {1, 0, 0}, {1, 3, 5}, {2, 8, 0}, {2, 0, 8}};
    const Picture original = LevelImage(3, cells);
    std::string error;
    ASSERT_TRUE(LevelInfo::SaveLevelImagePng(original, dir / "a.png", &error)) << error;

    Picture::LoadResult first = Picture::LoadPng(dir / "a.png");
    ASSERT_TRUE(first.ok()) << first.error;
    LevelInfo level = MakeLevel(first.picture, AlternateType::Both);
    EXPECT_EQ(level.tileCount, static_cast<int>(cells.size()));

    ASSERT_TRUE(LevelInfo::SaveLevelImagePng(level.MakeLevelImageFromMatrixs(), dir / "b.png", &error)) << error;
    Picture::LoadResult second = Picture::LoadPng(dir / "b.png");
    ASSERT_TRUE(second.ok()) << second.error;
    EXPECT_EQ(second.picture.pixels(), original.pixels());
    EXPECT_EQ(MakeLevel(second.picture).layerMatrixList, level.layerMatrixList);
    // Level images are written as 8-bit RGB without alpha (colour type 2 in the IHDR).
    const std::string bytes = ReadFile(dir / "b.png");
    ASSERT_GT(bytes.size(), 26u);
    EXPECT_EQ(bytes[24], 8);
    EXPECT_EQ(bytes[25], 2);
}

}  // namespace
}  // namespace kestrune::test
