// Level images and import pictures in every PNG colour type and bit depth a designer's image
// editor may save: each must read as its pixels' grey values say. Also the round trip
// PNG -> grids -> PNG.
#include <gtest/gtest.h>

#include <png.h>

#include <functional>

#include "content/GameInformation.h"
#include "tests/content/TestImages.h"
#include "tests/support/PngFixtures.h"
#include "tests/support/TempFiles.h"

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
    Picture::LoadResult r =
        Picture::DecodePng(reinterpret_cast<const std::uint8_t*>(pngBytes.data()), pngBytes.size(), "fixture");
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
        {PNG_COLOR_TYPE_GRAY, 1},        {PNG_COLOR_TYPE_GRAY, 2},       {PNG_COLOR_TYPE_GRAY, 4},
        {PNG_COLOR_TYPE_GRAY, 8},        {PNG_COLOR_TYPE_GRAY, 16},      {PNG_COLOR_TYPE_GRAY_ALPHA, 8},
        {PNG_COLOR_TYPE_GRAY_ALPHA, 16}, {PNG_COLOR_TYPE_RGB, 8},        {PNG_COLOR_TYPE_RGB, 16},
        {PNG_COLOR_TYPE_RGB_ALPHA, 8},   {PNG_COLOR_TYPE_RGB_ALPHA, 16}, {PNG_COLOR_TYPE_PALETTE, 1},
        {PNG_COLOR_TYPE_PALETTE, 2},     {PNG_COLOR_TYPE_PALETTE, 4},    {PNG_COLOR_TYPE_PALETTE, 8},
    };
    for (Case c : cases) {
        LevelInfo level = ReadLevel(EncodePng(Spec(c.colorType, c.bitDepth)));
        EXPECT_EQ(level.layerMatrixList, reference.layerMatrixList)
            << "colour type " << c.colorType << ", depth " << c.bitDepth;
        EXPECT_EQ(level.tileCount, reference.tileCount);
        PngFormat interlaced = Spec(c.colorType, c.bitDepth);
        interlaced.interlaced = true;
        EXPECT_EQ(ReadLevel(EncodePng(interlaced)).layerMatrixList, reference.layerMatrixList)
            << "interlaced, colour type " << c.colorType << ", depth " << c.bitDepth;
    }
}

Picture Decode(const std::string& bytes, const char* name) {
    Picture::LoadResult r = Picture::DecodePng(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), name);
    EXPECT_TRUE(r.ok()) << name << ": " << r.error;
    return r.picture;
}

// One layer imported at threshold 0.99, as `level import` does for a designer's drawing.
LevelInfo ImportOneLayer(const Picture& picture, engine::Vec2Int size = {9, 9}) {
    ImportLevelImageInfo info;
    info.img = picture;
    info.size = size;
    info.layerCount = 1;
    GameInformation::ImportResult r = GameInformation::ImportImageIntoLevelImage(info, 0.99f);
    EXPECT_TRUE(r.ok()) << r.error;
    return MakeLevel(r.picture);
}

PngFormat Format(int w, int h, int colorType, int bitDepth, std::function<std::uint16_t(int, int, int)> sample) {
    PngFormat f;
    f.width = w;
    f.height = h;
    f.colorType = colorType;
    f.bitDepth = bitDepth;
    f.sample = std::move(sample);
    return f;
}

TEST(PngFormats, OddFormatsReadAsTheirSamplesSay) {
    PngFormat palette = Format(90, 90, PNG_COLOR_TYPE_PALETTE, 8,
                               [](int x, int y, int) -> std::uint16_t { return x < 45 ? 1 : (y >= 45 ? 2 : 0); });
    // Palette 0 transparent black (the usual editor background), 1 opaque black, 2 white.
    palette.paletteRgb = {0, 0, 0, 0, 0, 0, 255, 255, 255};
    palette.paletteAlpha = {0, 255, 255};
    struct Case {
        const char* what;
        PngFormat format;
        bool import;  // through the picture import (threshold 0.99) or read as a level
        int tiles;
        std::vector<int> bottomRow;  // expected cells of layer 0's row 4 (empty: not checked)
    };
    const Case cases[] = {
        // 0x7FFF is grey 0.49999 (a tile), 0x8000 grey 0.50001 (empty).
        {"16-bit grey halfway split",
         Format(9, 9, PNG_COLOR_TYPE_GRAY, 16,
                [](int x, int, int) -> std::uint16_t { return x < 4 ? 0x7FFF : 0x8000; }),
         false,
         4 * 9,
         {}},
        // Cell columns 0..3 sample x = 5, 15, 25, 35 (ink), column 4 samples x = 45; the
        // transparent and white cells stay empty.
        {"palette with transparency", palette, true, 4 * 9, {1, 1, 1, 1, 0, 0, 0, 0, 0}},
        // Black everywhere; alpha zero in the top four rows.
        {"16-bit RGBA alpha",
         Format(9, 9, PNG_COLOR_TYPE_RGB_ALPHA, 16,
                [](int, int y, int channel) -> std::uint16_t { return channel == 3 ? (y >= 5 ? 0 : 0xFFFF) : 0; }),
         true,
         5 * 9,
         {}},
        // A 16-bit sample becomes the nearest 8-bit value, not its high byte: grey 64879
        // (0.98999) is ink at 0.99 and alpha 656 (0.01001) opaque, while the high byte makes
        // both 253 / 2, empty cells.
        {"16-bit rounding",
         Format(9, 9, PNG_COLOR_TYPE_RGB_ALPHA, 16,
                [](int x, int, int channel) -> std::uint16_t {
                    if (channel == 3) return x == 2 ? 656 : (x == 3 ? 600 : 0xFFFF);
                    return x == 0 ? 64879 : (x == 1 ? 65000 : 0);
                }),
         true,
         7 * 9,
         {1, 0, 1, 0, 1, 1, 1, 1, 1}},
    };
    for (const Case& c : cases) {
        const Picture picture = Decode(EncodePng(c.format), c.what);
        const LevelInfo level = c.import ? ImportOneLayer(picture) : MakeLevel(picture);
        EXPECT_EQ(level.tileCount, c.tiles) << c.what;
        for (size_t x = 0; x < c.bottomRow.size(); ++x)
            EXPECT_EQ(level.layerMatrixList[0](4, static_cast<int>(x)), c.bottomRow[x]) << c.what << ", column " << x;
    }
    const Picture rounded = Decode(EncodePng(cases[3].format), "16-bit rounding");
    EXPECT_EQ(rounded.GetPixel(0, 0), (engine::Rgba8{252, 252, 252, 255}));
    EXPECT_EQ(rounded.GetPixel(2, 0).a, 3);
}

TEST(PngFormats, BrokenFilesAreDescribedInWordsADesignerReads) {
    const std::string good = EncodePng(Spec(PNG_COLOR_TYPE_RGB, 8));
    std::string badCrc = good;
    badCrc[good.size() - 16] ^= 0x40;  // inside the IDAT data: its checksum no longer matches
    std::string badChunk = good;
    badChunk.replace(37, 4, std::string("\0\0\0\x0D", 4));  // the chunk after IHDR gets a type of raw bytes
    struct Case {
        const char* what;
        std::string bytes;
        const char* words;
    };
    const Case cases[] = {
        {"text", "this is not a picture", "fixture: not a PNG file"},
        {"JPEG", std::string("\xFF\xD8\xFF\xE0\x00\x10JFIF\x00", 11),
         "not a PNG file (it is a JPEG picture; save it as PNG)"},
        {"cut in the header", good.substr(0, 20), "the file is truncated after 20 bytes"},
        {"cut in the pixels", good.substr(0, good.size() - 20), "the file is truncated after"},
        {"checksum", badCrc, "the file is damaged (a checksum does not match)"},
        {"raw chunk type", badChunk, "the file is damaged"},
        {"0 x 0", PngWithHeaderOnly(0, 0), "the picture has no pixels (0 x 0)"},
        {"too large", PngWithHeaderOnly(30000, 30000), "the picture is too large (30000 x 30000; at most 8192 x 8192)"},
        {"no pixel data", PngWithHeaderOnly(9, 9), "the file is damaged (its picture data is broken)"},
    };
    TempDir dir;
    for (const Case& c : cases) {
        Picture::LoadResult r =
            Picture::DecodePng(reinterpret_cast<const std::uint8_t*>(c.bytes.data()), c.bytes.size(), "fixture");
        EXPECT_FALSE(r.ok()) << c.what;
        EXPECT_NE(r.error.find(c.words), std::string::npos) << c.what << ": " << r.error;
        EXPECT_EQ(r.error.find('['), std::string::npos) << c.what << ": no raw chunk bytes: " << r.error;
        EXPECT_TRUE(r.picture.empty()) << c.what;
        // A file is streamed into the decoder, not read whole first: it must say the same.
        WriteFile(dir / "fixture", c.bytes);
        Picture::LoadResult f = Picture::LoadPng(dir / "fixture");
        EXPECT_FALSE(f.ok()) << c.what;
        std::string words = c.words;
        if (words.rfind("fixture: ", 0) == 0) words.erase(0, 9);
        EXPECT_NE(f.error.find(words), std::string::npos) << c.what << ": " << f.error;
        EXPECT_EQ(f.error.rfind((dir / "fixture").string() + ": ", 0), 0u) << f.error;
        EXPECT_TRUE(f.picture.empty()) << c.what;
    }
}

// A file larger than the stream's buffer (refilled dozens of times, chunk headers and pixel data
// split across refills) decodes to exactly what its bytes decode to in memory, in every layout.
TEST(PngFormats, AStreamedFileDecodesAsItsBytesDo) {
    TempDir dir;
    std::uint32_t seed = 7;
    auto noise = [&seed](int, int, int) {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<std::uint16_t>(seed >> 16);
    };
    for (const bool interlaced : {false, true})
        for (const int depth : {8, 16}) {
            PngFormat f = Spec(PNG_COLOR_TYPE_RGB_ALPHA, depth);
            f.width = f.height = 300;
            f.interlaced = interlaced;
            f.sample = [&, depth](int x, int y, int c) {
                return static_cast<std::uint16_t>(noise(x, y, c) >> (depth == 8 ? 8 : 0));
            };
            const std::string bytes = EncodePng(f);
            ASSERT_GT(bytes.size(), 200000u) << "the fixture must span several buffers";
            WriteFile(dir / "noise.png", bytes);
            Picture::LoadResult streamed = Picture::LoadPng(dir / "noise.png");
            Picture::LoadResult inMemory =
                Picture::DecodePng(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), "noise");
            ASSERT_TRUE(streamed.ok()) << streamed.error;
            ASSERT_TRUE(inMemory.ok()) << inMemory.error;
            EXPECT_EQ(streamed.picture.pixels(), inMemory.picture.pixels())
                << depth << " bits, interlaced " << interlaced;
        }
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
