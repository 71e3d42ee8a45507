// Think-time histograms per level, collected by ThinkCounter during play tests and kept in the
// player's data directory across runs ("ThinkCountRecord.json"); Export writes them as
// Assets/think.csv for the designers.
//
// Entry k of levelRecords belongs to the level whose record index is k + 1. An entry that was
// never played has no arrays and exports as the line "0,0".
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace kestrune {

struct LevelThinkRecord {
    LevelThinkRecord() = default;
    LevelThinkRecord(std::vector<int> pickTileThinkCounts, std::vector<int> match3ThinkCounts)
        : pickTileThinkCounts(std::move(pickTileThinkCounts)), match3ThinkCounts(std::move(match3ThinkCounts)) {}

    std::optional<std::vector<int>> pickTileThinkCounts;
    std::optional<std::vector<int>> match3ThinkCounts;
};

class ThinkCountRecord {
public:
    static constexpr const char* kFileName = "ThinkCountRecord.json";
    static constexpr const char* kExportFile = "Assets/think.csv";
    static constexpr std::size_t kMaxRecordBytes = 16u << 20;
    // Every count list holds one count per think-time bucket (0 … 9 seconds, then 10 and more),
    // so each exported line has the same columns.
    static constexpr std::size_t kCounts = 11;

    std::optional<std::vector<LevelThinkRecord>> levelRecords;

    // The think-time CSV: one line per entry, the pick counts then the match-three counts.
    [[nodiscard]] std::string ExportCsv() const;
    // Writes ExportCsv() to Assets/think.csv under `projectRoot`, whole or not at all; a count
    // list that does not hold kCounts counts is an error naming its entry, and nothing is written.
    bool Export(const std::filesystem::path& projectRoot, std::string* error = nullptr) const;

    // {"levelRecords": [{"pickTileThinkCounts": [..] | null, "match3ThinkCounts": [..] | null}, ..]}
    [[nodiscard]] std::string ToJson() const;
    // False with `error` when the text is not such a document (count lists hold kCounts counts);
    // `into` is then unchanged.
    [[nodiscard]] static bool FromJson(const std::string& text, ThinkCountRecord& into, std::string* error);

    // A missing file is an empty record (a first play test); a file that cannot be read or
    // parsed is an error naming it, so nothing overwrites what may still be recovered.
    [[nodiscard]] static bool Load(const std::filesystem::path& file, ThinkCountRecord& into, std::string* error);
    bool Save(const std::filesystem::path& file, std::string* error = nullptr) const;
};

}  // namespace kestrune
