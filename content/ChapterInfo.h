// A chapter: its levels in play order, the tile types its boards are dealt from, and its art.
// Sprites are asset paths; the two background templates are names the app's scene builders
// resolve to templates (content knows no UI).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "content/LevelInfo.h"
#include "content/TileTypeInfo.h"

namespace engine {
class Localization;
}

namespace kestrune {

struct ChapterInfo {
    std::int32_t chapterID = 0;
    std::string chapterNameTerm;
    std::string chapterDescriptionTerm;
    bool isInfinite = false;
    std::vector<std::shared_ptr<LevelInfo>> levelInfos;
    std::vector<TileTypeInfo> tileTypeInfos;
    std::string sprUnlock;
    std::string sprLock;
    std::string menuBackgroundTemplate;
    std::string gameplayBackgroundTemplate;
    std::string sprCatSlotIdle;
    std::string sprCatSlotPickedTile;
    std::string sprDecorTheme;
    std::int32_t startLevel = 1;
    std::int32_t endLevel = 0;
    std::string tileTypeImagePath = "1.CountryHome";
    std::int32_t imageStartName = 0;
    std::int32_t imageEndName = 0;

    // Folder of the chapter's tile pictures.
    static constexpr const char* kTileSpriteFolder = "Assets/_Kestrune/Sprites/Tile/";
    // The most tile types CreateAndAssignTileInfos builds (the loader refuses a chapter asking more).
    static constexpr std::int64_t kMaxTileTypes = 1000;

    // The current-language texts (the engine's Localization service; the term itself when no
    // service is installed).
    [[nodiscard]] std::string chapterName() const;
    [[nodiscard]] std::string chapterDescription() const;
    [[nodiscard]] std::string chapterName(const engine::Localization& localization) const;
    [[nodiscard]] std::string chapterDescription(const engine::Localization& localization) const;

    // Level i (0-based) is shown as startLevel + i.
    [[nodiscard]] std::int32_t DisplayedLevelNumber(int levelIndex) const { return startLevel + levelIndex; }
    // The first tile type with this id, or null.
    [[nodiscard]] const TileTypeInfo* FindTileType(std::int32_t id) const;

    // Designer step: one tile type per picture number imageStartName..imageEndName, with the
    // pictures "<folder>/<n>.png" (pickable) and "<folder>/<n>_Cover.png" (covered).
    void CreateAndAssignTileInfos();
    // Designer step with no effect in the game.
    void AssignLevelInfos() {}
};

}  // namespace kestrune
