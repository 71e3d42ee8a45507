// Players' win rates per level from the game's analytics files: JSON lines, one event a line,
// {"time": "...", "name": "<event>", "params": {...}}. A level start is
// "gamestartchapter{C}_level{L}", a win "gameendchapter{C}_level{L}" (C and L counted from 1);
// the win rate of a level is its wins over its starts.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "content/GameInformation.h"

namespace kestrune::datatools {

class PlayerWinRates {
public:
    struct Plays {
        int starts = 0;
        int wins = 0;
    };

    // Reads one analytics file, or the *.jsonl files directly in a folder. A folder may hold
    // several streams (one per analytics service, each with its rotated older files: "x.jsonl",
    // "x.1.jsonl", ...); as the game sends every event to each, only the stream with the most
    // level events is counted. False with `error` when a file cannot be read; lines that are not
    // events (a line cut short when the game stopped mid-write, say) are skipped and reported
    // in `warnings`.
    bool Read(const std::filesystem::path& fileOrFolder, std::vector<std::string>& warnings, std::string* error);
    // The plays counted on the players' events server (a ClickHouse HTTP interface), each event
    // once by its id. False with `error` when the server cannot be asked.
    bool ReadClickHouse(const std::string& url, std::string* error);
    // The same from a file's text.
    void ReadText(const std::string& text, const std::string& fileName, std::vector<std::string>& warnings);

    // Plays of chapter index `chapter`, level index `level` (both 0-based).
    [[nodiscard]] Plays PlaysOf(int chapter, int level) const;
    // One field per entry of the catalogue's levelInfos: the win rate with three decimals, or
    // empty when nobody started that level (or it is not in a chapter with a fixed order).
    [[nodiscard]] std::vector<std::string> WinRateColumn(const GameInformation& catalogue) const;

    [[nodiscard]] int eventCount() const { return events_; }
    // Level starts and wins read.
    [[nodiscard]] int levelEvents() const;

private:
    bool ReadFiles(const std::vector<std::filesystem::path>& files, std::vector<std::string>& warnings,
                   std::string* error);

    std::map<std::pair<int, int>, Plays> plays_;  // keyed by 1-based chapter and level, as logged
    int events_ = 0;
};

}  // namespace kestrune::datatools
