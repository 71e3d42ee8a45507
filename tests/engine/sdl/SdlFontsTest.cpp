// The window's fonts: SDL_ttf is loaded at the first text, and each font file is read once for
// all the sizes drawn from it. Without the library, texts are measured (and drawn) with the
// built-in bitmap font and the reason is logged once; nothing fails.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/backends/sdl/SdlFonts.h"
#include "engine/core/Log.h"
#include "engine/ui/BitmapFont.h"
#include "tests/support/TempFiles.h"

namespace engine::test {
namespace {

TEST(SdlFonts, WithoutTheTextLibraryMeasuresWithTheBitmapFontAndSaysWhyOnce) {
    ScopedLogCapture log;
    SdlFonts fonts(KESTRUNE_SOURCE_DIR, "libkestrune-no-such-text-library.so.0");
    BitmapFont bitmap;
    EXPECT_EQ(fonts.MeasureWidth("", "Level 4/50", 40, false), bitmap.MeasureWidth("", "Level 4/50", 40, false));
    EXPECT_EQ(fonts.LineHeight("", 40), bitmap.LineHeight("", 40));
    EXPECT_EQ(fonts.Get("", 40, true), nullptr);
    EXPECT_FALSE(fonts.ok());
    EXPECT_EQ(log.sink().Count("libkestrune-no-such-text-library.so.0 could not be loaded", LogLevel::Error), 1);
}

TEST(SdlFonts, EverySizeComesFromOneReadOfTheFile) {
    kestrune::test::TempDir dir;
    std::filesystem::create_directories(dir / "Assets/Fonts");
    const std::filesystem::path font = dir / SdlFonts::DefaultFontFile(false).string();
    std::filesystem::copy_file(std::filesystem::path(KESTRUNE_SOURCE_DIR) / SdlFonts::DefaultFontFile(false), font);
    SdlFonts fonts(dir.path());
    ASSERT_NE(fonts.Get("", 20, false), nullptr) << "SDL_ttf or the shipped font is missing";
    const float small = fonts.MeasureWidth("", "Play", 20, false);

    // Gone from the disk: the sizes still to come are read from the bytes already in memory.
    std::filesystem::remove(font);
    ScopedLogCapture log;
    EXPECT_NE(fonts.Get("", 48, false), nullptr);
    EXPECT_GT(fonts.MeasureWidth("", "Play", 48, false), small * 2);
    EXPECT_FALSE(log.sink().Contains("could not be loaded"));
}

}  // namespace
}  // namespace engine::test
