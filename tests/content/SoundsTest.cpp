// The shipped sounds: every sound name the game's code plays has its file in Assets/Sounds, and
// every chapter theme has its music loop.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "content/CatalogueLoader.h"

namespace kestrune::test {
namespace {

namespace fs = std::filesystem;
const fs::path kRoot = KESTRUNE_SOURCE_DIR;

// Sound names in code: Play("x") / PlayAt("x", …), and the names given to sound components and
// constants (clip = "x", audioID = "x", k…Sound = "x").
std::set<std::string> SoundsPlayedInCode() {
    std::set<std::string> names;
    const std::regex call(
        R"re(\bPlay(?:At)?\(\s*"([A-Za-z0-9_]+)"|\b(?:clip|audioID|k[A-Za-z]*Sound)\s*=\s*"([A-Za-z0-9_]+)")re");
    for (const char* dir : {"app", "ui", "gameplay", "tutorial", "services"}) {
        if (!fs::is_directory(kRoot / dir)) continue;
        for (const auto& entry : fs::recursive_directory_iterator(kRoot / dir)) {
            const auto ext = entry.path().extension();
            if (ext != ".cpp" && ext != ".h") continue;
            std::ifstream in(entry.path(), std::ios::binary);
            std::stringstream s;
            s << in.rdbuf();
            const std::string text = s.str();
            for (auto m = std::sregex_iterator(text.begin(), text.end(), call); m != std::sregex_iterator(); ++m)
                names.insert((*m)[1].matched ? (*m)[1].str() : (*m)[2].str());
        }
    }
    return names;
}

TEST(ShippedSounds, EverySoundTheGamePlaysHasItsFile) {
    const std::set<std::string> names = SoundsPlayedInCode();
    for (const char* known : {"clickPiece", "match3", "win", "popup", "button"})
        EXPECT_TRUE(names.count(known)) << "the scan misses \"" << known << "\"";
    for (const std::string& n : names) {
        const fs::path dir = kRoot / "Assets" / "Sounds";
        EXPECT_TRUE(fs::is_regular_file(dir / (n + ".wav")) || fs::is_regular_file(dir / (n + ".ogg")))
            << "sound \"" << n << "\" has no file in Assets/Sounds";
    }
}

TEST(ShippedSounds, EveryChapterThemeHasItsMusicLoop) {
    GameInformation info;
    ASSERT_TRUE(CatalogueLoader::Load(kRoot, info).ok());
    size_t loops = 0;
    for (const auto& entry : fs::directory_iterator(kRoot / "Assets" / "Sounds" / "Music"))
        if (entry.path().extension() == ".ogg" && fs::file_size(entry.path()) > 0) ++loops;
    EXPECT_GE(loops, info.chapterInfos.size());
}

}  // namespace
}  // namespace kestrune::test
