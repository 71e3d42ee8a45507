// Summing up analytics files (see AnalyticsSummary.h).
#include "services/AnalyticsSummary.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <charconv>
#include <sstream>

#include "engine/core/Files.h"

namespace kestrune {

namespace {

// Counts analytics events by name and, for level starts and wins, by chapter and level. AddFile
// reads a file and hands its text to AddText, which cuts it into numbered lines for AddLine, where
// the counting happens. The totals build up in the struct, so several files can be added one after
// another before Table or Json prints them. Both maps are sorted, which gives the output a fixed
// order.
constexpr const char* kStartPrefix = "gamestartchapter";
constexpr const char* kEndPrefix = "gameendchapter";
constexpr int kMaxWarnings = 5;

// The number must fill the whole text: "12" gives 12, while "12a", an empty text or a value too
// large for int gives nothing.
std::optional<int> Number(std::string_view text) {
    int v = 0;
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || p != text.data() + text.size() || text.empty()) return std::nullopt;
    return v;
}

}  // namespace

// With the start prefix, "gamestartchapter2_level7" leaves "2_level7": the mark is at 1, so the
// chapter is "2" and the level starts at 1 + 6 = 7, the length of "_level" being 6. A name with
// anything after the level number is no level event.
std::optional<std::pair<int, int>> AnalyticsSummary::LevelOf(const std::string& name, const std::string& prefix) {
    if (name.rfind(prefix, 0) != 0) return std::nullopt;
    const std::string_view rest = std::string_view(name).substr(prefix.size());
    const size_t mark = rest.find("_level");
    if (mark == std::string_view::npos) return std::nullopt;
    auto chapter = Number(rest.substr(0, mark));
    auto level = Number(rest.substr(mark + 6));
    if (!chapter || !level) return std::nullopt;
    return std::make_pair(*chapter, *level);
}

void AnalyticsSummary::AddLine(const std::string& line, const std::string& where, std::vector<std::string>& warnings) {
    // Blank lines are left out before the count, so they show up neither in `lines` nor in
    // `skipped`.
    if (line.find_first_not_of(" \t\r") == std::string::npos) return;
    ++lines;
    const auto j = nlohmann::json::parse(line, nullptr, false);
    if (j.is_discarded() || !j.is_object() || !j.contains("name") || !j["name"].is_string()) {
        // `skipped` runs on across files, so the limit of five warnings holds for the whole
        // summary and not for each file. Further bad lines are still counted.
        if (skipped++ < kMaxWarnings) warnings.push_back(where + ": not an analytics event; skipped");
        return;
    }
    const std::string name = j["name"].get<std::string>();
    ++events[name];
    // Level events are counted twice over, by name above and by level here. A win whose start is
    // not in the files still makes an entry, with 0 starts and, through losses(), 0 losses.
    if (auto start = LevelOf(name, kStartPrefix)) ++levels[*start].starts;
    else if (auto end = LevelOf(name, kEndPrefix)) ++levels[*end].wins;
}

bool AnalyticsSummary::AddFile(const std::string& path, std::string& error, std::vector<std::string>& warnings) {
    // Regular files only: a folder read as no events, and /dev/zero never ended.
    std::string text;
    const engine::FileReadResult read = engine::ReadRegularFile(path, text);
    if (!read.ok()) {
        error = path + ": " + read.error;
        return false;
    }
    AddText(text, path, warnings);
    return true;
}

void AnalyticsSummary::AddText(const std::string& text, const std::string& name, std::vector<std::string>& warnings) {
    std::istringstream in(text);
    int number = 0;
    // The number goes up for blank lines too, so a warning names the line as an editor shows it. A
    // last line without a newline is counted as well.
    for (std::string line; std::getline(in, line);) AddLine(line, fmt::format("{}:{}", name, ++number), warnings);
}

std::string AnalyticsSummary::Table() const {
    // Each line counted either raised `skipped` or became an event, so the difference is the
    // number of events.
    std::string out = fmt::format("{} events", lines - skipped);
    if (skipped > 0) out += fmt::format(" ({} lines skipped)", skipped);
    out += "\n\n";
    // Starts at 5, the length of the heading "event", and grows to the longest name so that the
    // counts line up.
    size_t width = 5;
    for (const auto& [name, count] : events) width = std::max(width, name.size());
    out += fmt::format("{:<{}}  {:>7}\n", "event", width, "count");
    for (const auto& [name, count] : events) out += fmt::format("{:<{}}  {:>7}\n", name, width, count);
    if (!levels.empty()) {
        out += fmt::format("\n{:>7}  {:>5}  {:>6}  {:>5}  {:>6}\n", "chapter", "level", "starts", "wins", "losses");
        for (const auto& [key, l] : levels)
            out +=
                fmt::format("{:>7}  {:>5}  {:>6}  {:>5}  {:>6}\n", key.first, key.second, l.starts, l.wins, l.losses());
    }
    return out;
}

std::string AnalyticsSummary::Json() const {
    // The ordered type keeps the keys in the order they are set here.
    nlohmann::ordered_json j;
    j["events"] = nlohmann::ordered_json::object();
    for (const auto& [name, count] : events) j["events"][name] = count;
    j["levels"] = nlohmann::ordered_json::array();
    for (const auto& [key, l] : levels)
        j["levels"].push_back({{"chapter", key.first},
                               {"level", key.second},
                               {"starts", l.starts},
                               {"wins", l.wins},
                               {"losses", l.losses()}});
    j["lines"] = lines;
    j["skipped"] = skipped;
    return j.dump(2) + "\n";
}

}  // namespace kestrune
