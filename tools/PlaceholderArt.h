// The placeholder art shipped until real art arrives: one picture per tile type of chapter 1
// (a distinct colour and shape, readable at 100 px) with its darker covered version, the
// question-mark tiles, the three help-item icons, and the chapter's page, slot and decoration
// pictures. All drawn by our own code (CC0, see Assets/CREDITS.md).
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "engine/picture/Picture.h"

namespace kestrune::tools {

struct PlaceholderArt {
    static constexpr int kTileTypeCount = 8;
    static constexpr int kTileSize = 128;
    static constexpr const char* kChapterFolder = "1.CountryHome";

    // Tile type 1..kTileTypeCount.
    [[nodiscard]] static engine::Picture TileFace(int type, bool covered);
    [[nodiscard]] static engine::Picture QuestionTile(bool covered);
    // 0 Undo, 1 Hint, 2 Shuffle.
    [[nodiscard]] static engine::Picture HelpItemIcon(int item);

    // Writes every picture under `contentRoot` (paths as the catalogue names them). Returns false
    // with `error` set when a file cannot be written; `written` lists the files done.
    static bool WriteAll(const std::filesystem::path& contentRoot, std::vector<std::string>& written,
                         std::string& error);
};

}  // namespace kestrune::tools
