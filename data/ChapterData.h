// The saved progress of one chapter, one record per catalogue chapter inside the player data.
// `info` finds the catalogue chapter the record describes; it is looked up, never stored.
#pragma once

#include <cstdint>

namespace kestrune {

struct ChapterInfo;

class ChapterData {
public:
    ChapterData() = default;
    explicit ChapterData(std::int32_t chapterId) : id(chapterId) {}

    // The first catalogue chapter whose chapterID equals `id`; null when there is none (or no
    // catalogue is loaded).
    [[nodiscard]] const ChapterInfo* info() const;

    bool operator==(const ChapterData&) const = default;

    std::int32_t id = 0;
    bool unlocked = false;
    std::int32_t unlockedLevel = -1;  // highest level index that may be played
    std::int32_t clearLevel = -1;     // highest level index won; -1 when none
};

}  // namespace kestrune
