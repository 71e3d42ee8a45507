// The high-contrast tile setting: which tile pictures are swapped for the high-contrast set, and
// that the setting is kept in the settings store.
#include <gtest/gtest.h>

#include <filesystem>

#include "content/TileArt.h"
#include "engine/testing/Harness.h"

namespace kestrune::test {
namespace {

// Checks the high-contrast setting at three levels: how PictureFor maps a path, how the switch is
// held in the engine's settings, and whether the mapped files exist on disk. The mapping takes the
// switch as an argument, so the path tests need no engine; the settings test creates a Harness
// halfway through to cover both situations.
TEST(TileArt, SwapsOnlyChapterTilePicturesTheSetHas) {
    struct Case {
        const char* path;
        const char* highContrast;  // what the setting turns it into
    };
    // A swap replaces the chapter folder and keeps the file name, cover suffix included. The
    // unswapped rows each break one condition: a number outside the set (16, 0), a name that is
    // not just a number, another extension, an extra folder level, another sprite folder, and an
    // empty path.
    const Case cases[] = {
        {"Assets/_Kestrune/Sprites/Tile/3.Seaside/7.png", "Assets/_Kestrune/Sprites/Tile/HighContrast/7.png"},
        {"Assets/_Kestrune/Sprites/Tile/1.CountryHome/15_Cover.png",
         "Assets/_Kestrune/Sprites/Tile/HighContrast/15_Cover.png"},
        {"Assets/_Kestrune/Sprites/Tile/1.CountryHome/16.png", "Assets/_Kestrune/Sprites/Tile/1.CountryHome/16.png"},
        {"Assets/_Kestrune/Sprites/Tile/1.CountryHome/0.png", "Assets/_Kestrune/Sprites/Tile/1.CountryHome/0.png"},
        {"Assets/_Kestrune/Sprites/Tile/1.CountryHome/a7.png", "Assets/_Kestrune/Sprites/Tile/1.CountryHome/a7.png"},
        {"Assets/_Kestrune/Sprites/Tile/1.CountryHome/7.jpg", "Assets/_Kestrune/Sprites/Tile/1.CountryHome/7.jpg"},
        {"Assets/_Kestrune/Sprites/Tile/x/y/7.png", "Assets/_Kestrune/Sprites/Tile/x/y/7.png"},
        {"Assets/_Kestrune/Sprites/Question/QuestionReveal.png",
         "Assets/_Kestrune/Sprites/Question/QuestionReveal.png"},
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TileArt::PictureFor(c.path, true), c.highContrast) << c.path;
        // With the setting off, even a picture that has a high-contrast twin keeps its path.
        EXPECT_EQ(TileArt::PictureFor(c.path, false), c.path) << c.path;
    }
}

TEST(TileArt, TheSettingIsKeptInTheSettingsStore) {
    EXPECT_FALSE(TileArt::HighContrast());  // no engine: off, and setting it is harmless
    TileArt::SetHighContrast(true);
    engine::test::Harness h;
    // The value set before the engine existed is not carried over into its settings.
    EXPECT_FALSE(TileArt::HighContrast());
    TileArt::SetHighContrast(true);
    EXPECT_TRUE(TileArt::HighContrast());
    EXPECT_EQ(h.settings().GetInt(TileArt::kHighContrastKey), 1);
    TileArt::SetHighContrast(false);
    EXPECT_FALSE(TileArt::HighContrast());
}

TEST(TileArt, TheShippedSetHasEveryPictureInBothLooks) {
    namespace fs = std::filesystem;
    // Numbering starts at 1, in line with the case above that leaves 0.png alone.
    for (int n = 1; n <= TileArt::kHighContrastCount; ++n)
        for (const char* look : {".png", "_Cover.png"}) {
            const std::string path = TileArt::PictureFor(
                std::string(TileArt::kTileFolder) + "1.CountryHome/" + std::to_string(n) + look, true);
            EXPECT_TRUE(fs::is_regular_file(fs::path(KESTRUNE_SOURCE_DIR) / path)) << path;
        }
}

}  // namespace
}  // namespace kestrune::test
