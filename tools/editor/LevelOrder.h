// Putting the numbered levels in a new playing order on disk. The numbered levels of a levels
// folder are its Images/Level{n}Shape.png for n = 1, 2, ... with their records
// Infos/LevelInfo{n}.asset. A new order lists, for every new position, the old number that goes
// there (a permutation of 1..N).
//
// The change is atomic as a whole: the new set is written beside the old (Images.reorder-new,
// Infos.reorder-new, every other file copied unchanged), then the two folders are swapped by
// renames; a failure at any step removes what was written or renames back, so the old order and
// every level stay intact. Missing records, gaps and unreadable records are reported before
// anything is written.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <system_error>
#include <vector>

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

// The renames the swap makes, replaceable so a test can make one fail half-way.
using RenameFunction =
    std::function<void(const std::filesystem::path& from, const std::filesystem::path& to, std::error_code& ec)>;

struct ReorderResult {
    std::string error;  // empty on success
    [[nodiscard]] bool ok() const { return error.empty(); }
};

// Parses "3,1,2" into {3, 1, 2}; false with `error` on anything else.
bool ParseOrder(const std::string& text, std::vector<int>& order, std::string* error);

// `order[i]` is the old number of the level that becomes number i + 1.
[[nodiscard]] ReorderResult ApplyLevelOrder(const std::filesystem::path& levelsDir, const std::vector<int>& order,
                                            const RenameFunction& rename = {});

}  // namespace kestrune::editor
