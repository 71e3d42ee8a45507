// Putting the numbered levels in a new playing order on disk. The numbered levels of a levels
// folder are its Images/Level{n}Shape.png for n = 1, 2, ... with their records
// Infos/LevelInfo{n}.asset. A new order lists, for every new position, the old number that goes
// there (a permutation of 1..N).
//
// The change is atomic as a whole, also against a kill: the new set is written beside the old
// (Images.reorder-new, Infos.reorder-new, every other file copied unchanged), then the two
// folders are swapped by renames, each part named in the levels folder's journal
// (content/LevelOrderJournal.h), so the next reorder, the order tool or the game finishes or
// undoes a reorder that was cut short. A failure at any step removes what was written or renames
// back, so the old order and every level stay intact. Missing records, gaps and unreadable
// records are reported before anything is written. One reorder at a time: the levels folder's
// lock is held throughout.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <system_error>
#include <vector>

#include "content/LevelOrderJournal.h"

namespace kestrune::editor {

struct NumberedLevel {
    int number = 0;
    std::filesystem::path image;
    std::filesystem::path record;
};

struct LevelSetScan {
    std::vector<NumberedLevel> levels;  // number 1 first
    std::vector<std::string> problems;  // a record missing, a gap in the numbers
    [[nodiscard]] bool ok() const { return problems.empty(); }
};

[[nodiscard]] LevelSetScan ScanNumberedLevels(const std::filesystem::path& levelsDir);

// What a test may put into a reorder: the renames of the swap (to make one fail half-way) and a
// call after each step (to stop the process right there).
struct ReorderHooks {
    LevelOrderJournal::RenameFunction rename;
    LevelOrderJournal::StepHook afterStep;
};

struct ReorderResult {
    std::string error;      // empty on success
    std::string recovered;  // what was done about an earlier reorder cut short, if anything
    [[nodiscard]] bool ok() const { return error.empty(); }
};

// Parses "3,1,2" into {3, 1, 2}; false with `error` on anything else.
bool ParseOrder(const std::string& text, std::vector<int>& order, std::string* error);

// `order[i]` is the old number of the level that becomes number i + 1. An earlier reorder cut
// short is finished or undone first (`recovered` says which); the order, chosen for the levels
// as they stood before that, is then not applied (an error says so).
[[nodiscard]] ReorderResult ApplyLevelOrder(const std::filesystem::path& levelsDir, const std::vector<int>& order,
                                            const ReorderHooks& hooks = {});
// Only the recovery, under the levels folder's lock: the order tool runs it before it shows the
// levels.
[[nodiscard]] ReorderResult RecoverLevelOrder(const std::filesystem::path& levelsDir);

}  // namespace kestrune::editor
