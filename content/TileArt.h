// Which tile pictures the board shows: each chapter's own art, or the high-contrast set
// (Assets/_Kestrune/Sprites/Tile/HighContrast/) whose shapes and colours stay apart for players
// who do not see every colour. The choice is a player setting kept in the settings store under
// its own key, so it survives a reset of the progress record and needs no change to it.
#pragma once

#include <string>

namespace kestrune {

struct TileArt {
    static constexpr const char* kHighContrastKey = "HighContrastTiles";
    static constexpr const char* kTileFolder = "Assets/_Kestrune/Sprites/Tile/";
    static constexpr const char* kHighContrastFolder = "HighContrast";
    // Pictures 1 … this number exist in the high-contrast set.
    static constexpr int kHighContrastCount = 15;

    // The setting; false without a settings store (tools, bots).
    [[nodiscard]] static bool HighContrast();
    static void SetHighContrast(bool on);

    // The picture to draw for a tile picture path: with `highContrast`, a chapter tile picture
    // "<kTileFolder><chapter>/<n>.png" or "<n>_Cover.png" becomes the high-contrast set's
    // picture of the same name; anything else (question marks, numbers past the set) is kept.
    [[nodiscard]] static std::string PictureFor(const std::string& path, bool highContrast);
};

}  // namespace kestrune
