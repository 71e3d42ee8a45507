// The range of every number the content files hold, checked when the number is read (the error
// names the file, the field and the range). They are wide enough for any level a designer makes
// and narrow enough that nothing computed from them can overflow or run for long: a level range
// holds at most kMaxLevelsInRange records, a chapter at most kMaxTileTypes tile pictures, and a
// level's planting attempts are bounded before any deal loops over them. docs/ASSETS.md lists
// them too.
#pragma once

#include "content/ChapterInfo.h"
#include "content/JsonFields.h"

namespace kestrune::ranges {

// Level numbers (LevelInfo{N}.asset, "from"/"to" of a level range) and a record's "index".
inline constexpr IntRange kLevelNumber{0, 1000000};
inline constexpr std::int64_t kMaxLevelsInRange = 100000;
// Chapter numbers and the numbers shown for a chapter's first and last level.
inline constexpr IntRange kChapterId{0, 9999};
inline constexpr IntRange kDisplayedLevel{0, 1000000};
// Tile picture numbers of a chapter; imageEndName may be one below imageStartName (no pictures).
inline constexpr IntRange kTilePictureNumber{-1, 100000};
inline constexpr std::int64_t kMaxTileTypes = ChapterInfo::kMaxTileTypes;
// Tile type ids are only compared.
inline constexpr IntRange kTileTypeId{};
// Combo table and reward bar.
inline constexpr IntRange kComboScore{0, 1000000};
inline constexpr FloatRange kComboSeconds{0, 3600};
inline constexpr IntRange kRewardScore{1, 1000000000};
inline constexpr FloatRange kTranslateOffset{-1000, 1000};
// A level's design values: question marks, tile types dealt, planting attempts per kind.
inline constexpr IntRange kUnknownTiles{0, 100000};
// Negative counts are read (the deal limits then call the level unplayable) but stay bounded.
inline constexpr IntRange kUsedTileTypes{-1000, 1000};
inline constexpr IntRange kPlantingAttempts{0, 10000};

}  // namespace kestrune::ranges
