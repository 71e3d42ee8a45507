// The starter content that lets the game be played before the real chapters arrive: ten
// levels of growing depth over the three alternate types, and the two tutorial maps (map 1: one
// layer, every tile pickable; map 2: three layers with two tiles on layer 2 and four on layer 1).
// Each one meets the board's deal limits; Write checks that again on the written files.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "content/LevelInfo.h"

namespace kestrune::tools {

struct StarterLevels {
    struct Entry {
        std::shared_ptr<LevelInfo> level;  // grids and design values
        std::string imageFile;             // content-root relative
        std::string assetFile;
    };

    [[nodiscard]] static std::vector<Entry> Build();
    // Writes the tutorial maps' images and records under `contentRoot` (with `numbered` the ten
    // numbered starter levels too, over levels 1-10), then reads them back and checks them.
    static bool WriteAll(const std::filesystem::path& contentRoot, std::vector<std::string>& written,
                         std::string& error, bool numbered = false);
};

}  // namespace kestrune::tools
