// The designers' numbers over the catalogue's level records: the per-level cover metrics, the
// counts per group of 15 levels, the groups against the planned table, and the two small counts
// over level pictures. Written as CSV files under the project's Assets/ folder.
//
// Every export checks its inputs before it writes anything: a level record that could not be
// read, fewer levels than the groups cover, or a missing or short planned table is a clear error
// naming what is missing, and the previous file (if any) stays as it was.
#pragma once

#include <array>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "content/LevelInfo.h"

namespace kestrune::datatools {

class LevelStatistics {
public:
    // One row of planned values (group15PlannedValues.csv).
    struct Group15Value {
        int lowRevealTile = 0;
        int highRevealTile = 0;
        std::array<int, 9> levelWithILayerCount{};  // [2 .. 8] used
        int avgTileCount = 0;
    };
    struct IndexAndImageDifficulty {
        IndexAndImageDifficulty(int index, float difficulty) : index(index), difficulty(difficulty) {}
        int index;
        float difficulty;
    };
    // The text of a file, or what stops it.
    struct Text {
        std::string text;
        std::string error;
        [[nodiscard]] bool ok() const { return error.empty(); }
    };

    static constexpr const char* kLevelImageValuesFile = "Assets/levelImageValues.csv";
    static constexpr const char* kGroup15ValuesFile = "Assets/group15Values.csv";
    static constexpr const char* kGroup15DiffFile = "Assets/group15ValuesDiff.csv";
    static constexpr const char* kGroup15PlannedFile = "Assets/group15PlannedValues.csv";
    static constexpr const char* kGroupHeader =
        "levels,reveal it,reveal nhieu,2 layer,3 layer,4 layer,5 layer,6 layer,7 layer,8 layer,tile count trung binh\n";
    static constexpr int kGroupSize = 15;
    static constexpr int kGroupCount = 20;
    static constexpr int kGroupLevels = kGroupSize * kGroupCount;  // levels 1 .. 300
    static constexpr int kPlannedFields = 10;

    // `levelInfos`: every level record in level order (level n at n - 1); `projectRoot`: the
    // folder holding Assets/.
    LevelStatistics(std::vector<std::shared_ptr<LevelInfo>> levelInfos, std::filesystem::path projectRoot);

    // ---- the files ----
    // levelImageValues.csv; `extraColumns`, when not empty, holds one list of extra fields per
    // level, written after the documented fields of its line.
    [[nodiscard]] Text ValuesThatDependOnLevelImagesCsv(const std::vector<std::vector<std::string>>& extraColumns = {});
    [[nodiscard]] Text Group15ValuesCsv();
    [[nodiscard]] Text Group15ValuesDiffWithPlannedValueCsv();
    // Each writes its file whole; false with `error` naming what is missing or what failed.
    bool ExportValuesThatDependOnLevelImages(std::string* error,
                                             const std::vector<std::vector<std::string>>& extraColumns = {});
    bool ExportGroup15Values(std::string* error);
    bool ExportGroup15ValuesDiffWithPlannedValue(std::string* error);

    // ---- the group counts (levels minLevel .. maxLevel, 1-based; numbers outside the catalogue
    // count as no level) ----
    [[nodiscard]] int CountLowRevealTileLevel(int minLevel, int maxLevel);   // uncovered tiles < 11
    [[nodiscard]] int CountHighRevealTileLevel(int minLevel, int maxLevel);  // uncovered tiles > 19
    [[nodiscard]] int CountLevelWithXLayer(int minLevel, int maxLevel, int x);
    [[nodiscard]] int CalTileCountAverage(int minLevel, int maxLevel);  // truncated

    // ---- the planned table ----
    // Parses the first 20 lines of the planned file's text; `error` names the line and field.
    [[nodiscard]] static bool ParsePlannedValues(const std::string& text, const std::string& fileName,
                                                 std::vector<Group15Value>& rows, std::string* error);

    [[nodiscard]] const std::filesystem::path& projectRoot() const { return root_; }

private:
    // A record that could not be read (or is missing), named; empty when all are there.
    [[nodiscard]] std::string MissingRecord(int count) const;
    [[nodiscard]] std::string NeedGroupLevels() const;
    [[nodiscard]] std::vector<Group15Value> ComputeGroups();
    // Level number n (1-based), or null outside the catalogue; the counts skip such numbers.
    LevelInfo* Level(int levelNumber) {
        if (levelNumber < 1 || levelNumber > static_cast<int>(levels_.size())) return nullptr;
        return levels_[static_cast<size_t>(levelNumber - 1)].get();
    }
    bool Write(const char* file, const Text& text, std::string* error) const;

    std::vector<std::shared_ptr<LevelInfo>> levels_;
    std::filesystem::path root_;
};

}  // namespace kestrune::datatools
