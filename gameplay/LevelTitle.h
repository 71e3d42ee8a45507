// The names a level goes by, the same on every screen of the play scene (its own labels and the
// win, lose and pause screens): "Level" and the chapter-wide number (the chapter's startLevel
// plus the level's index, "Level 300" for the last of a chapter starting at 251), "Level" and
// "∞" in an endless chapter, "tutorial" and the map's number on the tutorial maps; the chapter
// line is the chapter's name, or "tutorial" on the tutorial maps.
#pragma once

#include <cstdint>
#include <string>

#include "content/ChapterInfo.h"

namespace kestrune {

struct LevelTitle {
    std::string level;
    std::string chapter;
};

[[nodiscard]] LevelTitle TitleOfLevel(const ChapterInfo* chapter, bool tutorialMap, std::int32_t levelIndex);
// The level the saved data names: its chapter (`chapterPlaying`), `levelPlaying`, and the
// tutorial maps while `finishTutorialMap2` is not set.
[[nodiscard]] LevelTitle TitleOfPlayedLevel();

}  // namespace kestrune
