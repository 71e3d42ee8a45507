// Where the game finds its content, the folder holding Assets/ (found by its catalogue,
// Assets/_Kestrune/Catalogue.json): $KESTRUNE_ASSET_ROOT when set (and only there), else the
// installed place (PREFIX/share/kestrune beside PREFIX/games/kestrune), else the first folder
// holding it going up from the program's own folder (a build tree inside the source tree), else
// going up from the working folder.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace app {

struct AssetSearch {
    std::filesystem::path root;       // empty when no place holds the catalogue
    std::vector<std::string> looked;  // the places tried, in order, in words (for the message)
    [[nodiscard]] bool found() const { return !root.empty(); }
    // Says that the catalogue was not found and where it was looked for.
    [[nodiscard]] std::string NotFoundMessage() const;
};

[[nodiscard]] AssetSearch FindAssetRoot(const char* argv0);

}  // namespace app
