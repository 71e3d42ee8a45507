// The progress a won level makes in the chapters' saved records, as a plain function: the
// chapter's highest level won rises to the level; winning the newest open level opens the next
// one, and past the chapter's last level the next chapter (at its first level). The records
// are any type with the saved record's fields (id, unlocked, unlockedLevel, clearLevel), so the
// rules need not know the saved data's classes.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

namespace kestrune {

struct WonLevel {
    std::int32_t chapter = 0;       // the chapter's id
    std::int32_t level = 0;         // the level's index in it
    std::int32_t chapterCount = 0;  // chapters in the catalogue
    std::int32_t levelCount = 0;    // levels in the won level's chapter
};

// Returns whether the level was won for the first time.
template <typename Record>
bool RecordWin(std::vector<Record>& records, const WonLevel& won) {
    auto record = std::find_if(records.begin(), records.end(), [&](const Record& r) { return r.id == won.chapter; });
    const std::int32_t previous = record != records.end() ? record->clearLevel : -1;
    if (record != records.end()) record->clearLevel = std::max(previous, won.level);
    auto latest = std::find_if(records.rbegin(), records.rend(), [](const Record& r) { return r.unlocked; });
    if (latest != records.rend() && won.chapter == latest->id && won.level == latest->unlockedLevel) {
        latest->unlockedLevel = won.level + 1;
        if (latest->unlockedLevel >= won.levelCount) {
            latest->unlockedLevel -= 1;
            if (latest->id < won.chapterCount - 1) {
                const std::int32_t nextId = latest->id + 1;
                auto next =
                    std::find_if(records.begin(), records.end(), [&](const Record& r) { return r.id == nextId; });
                if (next != records.end()) {
                    next->unlocked = true;
                    next->unlockedLevel = 0;
                }
            }
        }
    }
    return previous < won.level;
}

}  // namespace kestrune
