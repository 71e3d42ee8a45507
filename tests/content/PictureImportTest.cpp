// Picture import into level images: the resize sampling rule, black-and-white thresholding and
// the three stacking rules, with the bad inputs the converter must refuse.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "content/GameInformation.h"
#include "tests/content/TestImages.h"

namespace kestrune::test {
namespace {

using engine::Picture;
using engine::Rgba8;
using GI = GameInformation;

// Pixel (x, y) coloured by its own coordinates, so a resize shows where each pixel came from.
Picture Coordinates(int w, int h) {
    // Coordinates wrap at 256 to fit a colour channel, so a caller with a larger picture must
    // compare modulo 256 too.
    Picture p(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            p.SetPixel(x, y, Rgba8{static_cast<std::uint8_t>(x % 256), static_cast<std::uint8_t>(y % 256), 0, 255});
    return p;
}

// Cells of layer band k that hold a tile, as (x, y) in band coordinates.
std::vector<std::pair<int, int>> BandTiles(const Picture& img, int k) {
    // Cells come out row by row, left to right within a row. A list compared with this one must be
    // built in the same order.
    std::vector<std::pair<int, int>> cells;
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 9; ++x)
            if (LevelInfo::IsTilePixel(img.GetPixel(9 * k + x, y))) cells.push_back({x, y});
    return cells;
}

// True only if the tiles of band k are exactly the rectangle, both corners included: a gap inside
// fails as surely as a stray tile outside. The whole 9 x 9 band is scanned, so on an odd layer the
// unused column 8 and row 8 must be blank as well.
bool BandIsBlock(const Picture& img, int k, int x0, int y0, int x1, int y1) {
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 9; ++x) {
            const bool inside = x >= x0 && x <= x1 && y >= y0 && y <= y1;
            if (LevelInfo::IsTilePixel(img.GetPixel(9 * k + x, y)) != inside) return false;
        }
    return true;
}

ImportLevelImageInfo Import(Picture img, int w, int h, int layers, LayerArrangeType arrange) {
    ImportLevelImageInfo info;
    info.img = std::move(img);
    info.size = {w, h};
    info.layerCount = layers;
    info.layerArrangeType = arrange;
    return info;
}

// Each output column x samples source column floor((x + 0.5) * 9 / 7): 0.64, 1.93, 3.21, 4.5,
// 5.79, 7.07 and 8.36 round down to the list below, so columns 2 and 6 are dropped.
TEST(ResizeTexturePointFilter, NineToSevenKeepsTheRuleColumns) {
    Picture out = GI::ResizeTexturePointFilter(Coordinates(9, 1), 7, 1);
    std::vector<int> columns;
    for (int x = 0; x < 7; ++x) columns.push_back(out.GetPixel(x, 0).r);
    EXPECT_EQ(columns, (std::vector<int>{0, 1, 3, 4, 5, 7, 8}));
}

TEST(ResizeTexturePointFilter, SamplesPixelCentresForAnySizes) {
    struct Case {
        int w, h, nw, nh;
    };
    // The sizes mix strong shrinking, enlarging, a change of one pixel and a single pixel spread
    // over 25.
    for (Case c :
         {Case{4096, 3, 9, 2}, Case{10, 10, 3, 7}, Case{3, 2, 10, 9}, Case{255, 200, 254, 201}, Case{1, 1, 5, 5}}) {
        Picture out = GI::ResizeTexturePointFilter(Coordinates(c.w, c.h), c.nw, c.nh);
        ASSERT_EQ(out.width(), c.nw);
        ASSERT_EQ(out.height(), c.nh);
        for (int dy = 0; dy < c.nh; ++dy)
            for (int dx = 0; dx < c.nw; ++dx) {
                // Multiplying before dividing keeps the product exact, so a sample that falls on a
                // pixel boundary is not rounded below it. Going from 2 rows to 9, row 4 gives 4.5
                // * 2 / 9 = 1 and must read row 1, not row 0.
                const int sx = static_cast<int>(std::floor((dx + 0.5) * c.w / c.nw));
                const int sy = static_cast<int>(std::floor((dy + 0.5) * c.h / c.nh));
                ASSERT_EQ(out.GetPixel(dx, dy),
                          (Rgba8{static_cast<std::uint8_t>(sx % 256), static_cast<std::uint8_t>(sy % 256), 0, 255}))
                    << c.w << "x" << c.h << " -> " << c.nw << "x" << c.nh << " at " << dx << "," << dy;
            }
    }
    // A target side of zero gives an empty picture rather than a failure.
    EXPECT_TRUE(GI::ResizeTexturePointFilter(Coordinates(4, 4), 0, 3).empty());
}

TEST(TurnBlackAndWhite, ThresholdAndAlphaRule) {
    struct Case {
        Rgba8 in;
        float threshold;
        bool white;
    };
    // A pixel turns white when its grey is strictly above the threshold or when it is almost
    // transparent, and black otherwise. Transparency wins over colour: black with alpha 2 becomes
    // white, while alpha 3 already counts as ink.
    const Case cases[] = {
        {{0, 0, 0, 255}, 0.99f, false},       {{255, 255, 255, 255}, 0.99f, true},
        {{252, 252, 252, 255}, 0.99f, false},                               // grey 0.988
        {{252, 253, 253, 255}, 0.99f, true},                                // grey 0.991
        {{120, 132, 124, 255}, 0.5f, false},                                // grey exactly 0.5 is not above 0.5
        {{121, 132, 124, 255}, 0.5f, true},   {{0, 0, 0, 2}, 0.99f, true},  // alpha 0.008: transparent
        {{0, 0, 0, 3}, 0.99f, false},                                       // alpha 0.012: ink
        {{255, 0, 0, 255}, 0.5f, false},                                    // weighted grey 0.299
        {{0, 255, 0, 255}, 0.5f, true},                                     // weighted grey 0.587
    };
    for (const Case& c : cases) {
        Picture src(1, 1, c.in);
        Picture out = GI::TurnBlackAndWhite(src, c.threshold);
        EXPECT_EQ(out.GetPixel(0, 0), c.white ? kWhite : kBlack)
            << int(c.in.r) << "," << int(c.in.g) << "," << int(c.in.b) << "," << int(c.in.a);
        EXPECT_EQ(src.GetPixel(0, 0), c.in);  // the source stays as it was
    }
}

TEST(ImportImageIntoLevelImage, EachLayerShowsTheBlockItsRuleGives) {
    struct Block {
        int x0, y0, x1, y1;  // the tiles of one layer band, inclusive
    };
    struct Case {
        const char* what;
        ImportLevelImageInfo info;
        std::vector<Block> bands;
    };
    // A 9 x 9 picture with one black column at x = 0: each reduction keeps its first column.
    Picture column(9, 9, kWhite);
    // Output column 0 samples floor(0.5 * w / (w - 1)), which is 0 for each step from 9 down to 5.
    // The line therefore survives every reduction, and its position in a band shows the centring
    // offset alone.
    for (int y = 0; y < 9; ++y) column.SetPixel(0, y, kBlack);
    const Case cases[] = {
        {"black, Decreasing, two layers",
         Import(Picture(9, 9, kBlack), 9, 9, 2, LayerArrangeType::Decreasing),
         {{0, 0, 8, 8}, {0, 0, 7, 7}}},
        // Layer 2: a 7 x 7 block in band columns 19-25 and rows 1-7.
        {"black, Decreasing, three layers",
         Import(Picture(9, 9, kBlack), 9, 9, 3, LayerArrangeType::Decreasing),
         {{0, 0, 8, 8}, {0, 0, 7, 7}, {1, 1, 7, 7}}},
        // 9, then 8 x 8 at offset 0, 7 x 7 at 1, 6 x 6 at 1, 5 x 5 at 2: always the left edge.
        {"a column shrunk again each layer",
         Import(column, 9, 9, 5, LayerArrangeType::Decreasing),
         {{0, 0, 0, 8}, {0, 0, 0, 7}, {1, 1, 1, 7}, {1, 1, 1, 6}, {2, 2, 2, 6}}},
        {"a small footprint is centred",
         Import(Picture(40, 30, kBlack), 4, 3, 1, LayerArrangeType::SameSizeUp),
         {{2, 3, 5, 5}}},
    };
    for (const Case& c : cases) {
        GI::ImportResult r = GI::ImportImageIntoLevelImage(c.info, 0.99f);
        ASSERT_TRUE(r.ok()) << c.what << ": " << r.error;
        EXPECT_EQ(r.picture.width(), 9 * static_cast<int>(c.bands.size())) << c.what;
        EXPECT_EQ(r.picture.height(), 9) << c.what;
        for (size_t k = 0; k < c.bands.size(); ++k) {
            const Block& b = c.bands[k];
            EXPECT_TRUE(BandIsBlock(r.picture, static_cast<int>(k), b.x0, b.y0, b.x1, b.y1))
                << c.what << ", layer " << k;
        }
    }
    // Only 8 x 8 cells are painted on layer 1, so its count is 64 whichever alternate type reads
    // the picture back.
    GI::ImportResult two = GI::ImportImageIntoLevelImage(cases[0].info, 0.99f);
    EXPECT_EQ(MakeLevel(two.picture).GetLayersTileCount(0), (std::vector<std::int32_t>{81, 64}));
}

// A layer of 8 cells is centred on one of 9, so its row y sits at height y + 0.5. For Down the
// starting rows 2, 1, 1, 0 thus lie at heights 2, 1.5, 1, 0.5, and for Up the rows 2, 2, 3, 3 lie
// at 2, 2.5, 3, 3.5: a steady half cell per layer, though whole rows move only every second layer.
TEST(ImportImageIntoLevelImage, SameSizeUpAndDownDriftHalfACellPerLayer) {
    struct Case {
        LayerArrangeType arrange;
        int rowShift[4];  // the row at which the 5-row footprint starts, per layer
    };
    // Footprint 5 x 5: oy = 2. Shifts Down: 0, 1, 1, 2 (rows start 2, 1, 1, 0); Up: 0, 0, -1, -1.
    for (Case c :
         {Case{LayerArrangeType::SameSizeDown, {2, 1, 1, 0}}, Case{LayerArrangeType::SameSizeUp, {2, 2, 3, 3}}}) {
        GI::ImportResult r = GI::ImportImageIntoLevelImage(Import(Picture(5, 5, kBlack), 5, 5, 4, c.arrange), 0.99f);
        ASSERT_TRUE(r.ok()) << r.error;
        for (int k = 0; k < 4; ++k) {
            const int n = k % 2 == 0 ? 9 : 8;
            // The end row is limited to the layer's last row. The highest case here, Up on layer
            // 3, ends at 3 + 4 = 7, which just fits 8 rows.
            const int y0 = c.rowShift[k], y1 = std::min(y0 + 4, n - 1);
            EXPECT_TRUE(BandIsBlock(r.picture, k, 2, y0, std::min(6, n - 1), y1))
                << LayerArrangeTypeName(c.arrange) << " layer " << k;
        }
    }
}

TEST(ImportImageIntoLevelImage, FootprintLargerThanALayerShowsACentredWindow) {
    // 12 columns, ox = (9 - 12) / 2 = -1: band column j shows footprint column j + 1.
    Picture p(12, 12, kBlack);
    // The offset is -1 because C++ division drops the fraction towards zero. White column 1 must
    // then land in band column 0; an offset rounded down to -2 would push it out of the window and
    // leave the band fully black.
    for (int y = 0; y < 12; ++y) p.SetPixel(1, y, kWhite);
    GI::ImportResult r = GI::ImportImageIntoLevelImage(Import(p, 12, 12, 2, LayerArrangeType::SameSizeDown), 0.99f);
    ASSERT_TRUE(r.ok()) << r.error;
    std::vector<std::pair<int, int>> expected;
    for (int y = 0; y < 9; ++y)
        for (int x = 1; x < 9; ++x) expected.push_back({x, y});
    EXPECT_EQ(BandTiles(r.picture, 0), expected);
}

TEST(ImportImageIntoLevelImage, WhiteOrTransparentPicturesGiveNoTiles) {
    // The last fill is dark enough to be ink if it were opaque, but its alpha of 1 / 255, about
    // 0.004, makes it count as transparent.
    for (Rgba8 fill : {kWhite, Rgba8{0, 0, 0, 0}, Rgba8{30, 30, 30, 1}}) {
        GI::ImportResult r =
            GI::ImportImageIntoLevelImage(Import(Picture(50, 50, fill), 9, 9, 3, LayerArrangeType::Decreasing), 0.99f);
        ASSERT_TRUE(r.ok()) << r.error;
        EXPECT_EQ(GI::GetTileCountFromImage(r.picture), 0);
        // Reading a level ignores alpha, so transparent black left in the output would come back
        // as a tile. Opaque white is what keeps these cells empty.
        EXPECT_EQ(r.picture.GetPixel(0, 0).a, 255);  // the output has no transparency
    }
}

TEST(ImportImageIntoLevelImage, RefusesImpossibleImports) {
    struct Case {
        const char* what;
        ImportLevelImageInfo info;
    };
    // Decreasing takes one cell off both sides per layer, so layer k of a 9 x 3 footprint is (9 -
    // k) x (3 - k). A fourth layer would be 6 x 0, which is why four are refused here and three
    // are accepted at the end.
    const Case cases[] = {
        {"no pixels", Import(Picture(), 9, 9, 1, LayerArrangeType::Decreasing)},
        {"zero footprint", Import(Picture(9, 9, kBlack), 0, 9, 1, LayerArrangeType::SameSizeUp)},
        {"negative footprint", Import(Picture(9, 9, kBlack), 9, -2, 1, LayerArrangeType::SameSizeUp)},
        {"huge footprint", Import(Picture(9, 9, kBlack), 100000, 9, 1, LayerArrangeType::SameSizeUp)},
        {"no layers", Import(Picture(9, 9, kBlack), 9, 9, 0, LayerArrangeType::SameSizeUp)},
        {"too many layers", Import(Picture(9, 9, kBlack), 9, 9, 1000, LayerArrangeType::SameSizeUp)},
        {"decreasing below one cell", Import(Picture(9, 9, kBlack), 9, 3, 4, LayerArrangeType::Decreasing)},
        {"unknown arrangement", Import(Picture(9, 9, kBlack), 9, 9, 1, static_cast<LayerArrangeType>(9))},
    };
    for (const Case& c : cases) {
        GI::ImportResult r = GI::ImportImageIntoLevelImage(c.info, 0.99f);
        EXPECT_FALSE(r.ok()) << c.what;
        // A refused import must carry no picture along with its error, so a caller cannot use a
        // half-built one.
        EXPECT_TRUE(r.picture.empty()) << c.what;
    }
    // The largest Decreasing stack a 9 x 3 footprint allows is three layers.
    EXPECT_TRUE(
        GI::ImportImageIntoLevelImage(Import(Picture(9, 9, kBlack), 9, 3, 3, LayerArrangeType::Decreasing), 0.99f)
            .ok());
}

// The converter as designers describe it: resize, threshold, and for Decreasing resize and
// threshold the already reduced picture again for every layer. The real one composes the
// resizes instead; both must give the same image.
Picture LiteralImport(const ImportLevelImageInfo& info, float threshold) {
    engine::Vec2Int f = info.size;
    Picture p = GI::TurnBlackAndWhite(GI::ResizeTexturePointFilter(info.img, f.x, f.y), threshold);
    Picture out(9 * info.layerCount, 9, kWhite);
    // Row shift of the footprint, added to the band row before the lookup: a positive value makes
    // the footprint appear lower in the band. It stays 0 for Decreasing.
    int s = 0;
    for (int k = 0; k < info.layerCount; ++k) {
        if (info.layerArrangeType == LayerArrangeType::Decreasing && k >= 1) {
            f = {f.x - 1, f.y - 1};
            // The input is the previous layer's result, not the source picture, so sampling losses
            // build up from layer to layer and each layer depends on the one before.
            p = GI::TurnBlackAndWhite(GI::ResizeTexturePointFilter(p, f.x, f.y), threshold);
        }
        const int n = k % 2 == 0 ? 9 : 8;
        // The end bounds are exclusive. A footprint 4 wide gives ox = 2 and ex = 6, columns 2 to
        // 5; one 12 wide gives -1 and 10, which covers the whole band.
        const int ox = (9 - f.x) / 2, oy = (9 - f.y) / 2, ex = (f.x + 9) / 2, ey = (f.y + 9) / 2;
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j) {
                // The bounds are tested on the shifted row, and before the pixel is read, so cells
                // outside the footprint become white without a lookup.
                const int r = i + s;
                out.SetPixel(9 * k + j, i,
                             (r < oy || r >= ey || j < ox || j >= ex) ? kWhite : p.GetPixel(j - ox, r - oy));
            }
        // The shift changes after a layer is drawn, which leaves layer 0 centred. Up changes after
        // odd layers, giving 0, 0, -1, -1; Down changes after even ones, giving 0, 1, 1, 2.
        if (info.layerArrangeType == LayerArrangeType::SameSizeUp && k % 2 == 1) --s;
        if (info.layerArrangeType == LayerArrangeType::SameSizeDown && k % 2 == 0) ++s;
    }
    return out;
}

TEST(ImportImageIntoLevelImage, MatchesTheLiteralResizeAndThresholdChain) {
    // The fixed seed repeats the same rounds on every run with one standard library. The
    // distribution's algorithm is left to the library, so another one may produce different
    // pictures.
    std::mt19937 random(20240601);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    // The ends are extreme on purpose. At -0.5 every pixel turns white. At 2 no grey is high
    // enough, so only transparent pixels turn white on layer 0, and a Decreasing stack then turns
    // that opaque white black on layer 1. Composed resizes have to reproduce this too.
    const float thresholds[] = {-0.5f, 0.f, 0.3f, 0.5f, 0.99f, 1.f, 2.f};
    for (int round = 0; round < 400; ++round) {
        Picture img(pick(1, 40), pick(1, 40));
        // About one pixel in five gets an alpha from 0 to 3, on both sides of the transparency
        // limit between 2 and 3; the rest are opaque.
        for (auto& px : img.pixels())
            px = Rgba8{static_cast<std::uint8_t>(pick(0, 255)), static_cast<std::uint8_t>(pick(0, 255)),
                       static_cast<std::uint8_t>(pick(0, 255)),
                       static_cast<std::uint8_t>(pick(0, 4) == 0 ? pick(0, 3) : 255)};
        const auto arrange = static_cast<LayerArrangeType>(pick(0, 2));
        // Sides from 1 to 14 cover footprints smaller than a 9-cell band, equal to it and larger.
        const int w = pick(1, 14), h = pick(1, 14);
        // The smaller side caps a Decreasing stack so that its last layer keeps at least one cell:
        // 5 x 3 allows 5 x 3, 4 x 2 and 3 x 1. One more layer would be refused and stop the test
        // at the check below.
        const int layers = arrange == LayerArrangeType::Decreasing ? pick(1, std::min(w, h)) : pick(1, 6);
        ImportLevelImageInfo info = Import(img, w, h, layers, arrange);
        const float threshold = thresholds[pick(0, 6)];
        GI::ImportResult r = GI::ImportImageIntoLevelImage(info, threshold);
        ASSERT_TRUE(r.ok()) << r.error;
        ASSERT_EQ(r.picture.pixels(), LiteralImport(info, threshold).pixels())
            << "round " << round << ": " << img.width() << "x" << img.height() << " -> " << w << "x" << h << ", "
            << layers << " " << LayerArrangeTypeName(arrange) << ", threshold " << threshold;
    }
}

TEST(GetTileCountFromImage, ReadsThePictureAsABothLevel) {
    // 18 pixels wide, all black: 81 + 64 under Both (column 17 and row 8 of layer 1 ignored).
    EXPECT_EQ(GI::GetTileCountFromImage(Picture(18, 9, kBlack)), 145);
    // Eight columns do not fill one band, so there is no layer and even a black picture counts no
    // tiles.
    EXPECT_EQ(GI::GetTileCountFromImage(Picture(8, 9, kBlack)), 0);
}

}  // namespace
}  // namespace kestrune::test
