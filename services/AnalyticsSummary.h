// What the analytics files say, summed up: counts per event and, for the level start and level
// end events ("gamestartchapter{0}_level{1}", "gameendchapter{0}_level{1}"), the funnel of each
// level: starts, wins, and losses (starts that did not end in a win: the level was lost or left;
// the game logs no event of its own for those). Read by `kestrune-tools analytics summary`.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kestrune {

struct AnalyticsSummary {
    struct Level {
        std::int64_t starts = 0;
        std::int64_t wins = 0;
        [[nodiscard]] std::int64_t losses() const { return starts > wins ? starts - wins : 0; }
    };
    std::int64_t lines = 0;
    std::int64_t skipped = 0;  // lines that are not events
    std::map<std::string, std::int64_t> events;
    std::map<std::pair<int, int>, Level> levels;  // (chapter, level), both counted from 1

    // Adds one file's lines. Returns false (with the reason) when the file cannot be read;
    // lines that are not events are counted in `skipped` and the first few reported in `warnings`.
    bool AddFile(const std::string& path, std::string& error, std::vector<std::string>& warnings);
    // The same with the file's text in hand (standard input); `name` names it in the warnings.
    void AddText(const std::string& text, const std::string& name, std::vector<std::string>& warnings);
    void AddLine(const std::string& line, const std::string& where, std::vector<std::string>& warnings);

    [[nodiscard]] std::string Table() const;
    [[nodiscard]] std::string Json() const;

    // (chapter, level) of a level start or end event name, or nothing.
    [[nodiscard]] static std::optional<std::pair<int, int>> LevelOf(const std::string& name, const std::string& prefix);
};

}  // namespace kestrune
