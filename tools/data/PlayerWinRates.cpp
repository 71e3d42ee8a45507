/*
 * Counts level starts and wins from logged game events and turns them into one win-rate field per
 * catalogue level. Text goes line by line through ReadText into plays_; a folder is first split
 * into streams, each counted in a temporary object so that just one is merged. The ClickHouse
 * route adds ready-made totals to the same map. Both routes add to what is already there, so
 * reading one source twice doubles its counts. WinRateColumn comes last and reaches the 1-based
 * keys through PlaysOf.
 */
#include "tools/data/PlayerWinRates.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <string_view>

#include <fmt/format.h>

#include <nlohmann/json.hpp>

#include "content/ContentFiles.h"
#include "services/ClickHouseClient.h"

namespace kestrune::datatools {

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kMaxAnalyticsBytes = 256u << 20;

// "<prefix>chapter{C}_level{L}" with C, L positive whole numbers.
bool ParseLevelEvent(std::string_view name, std::string_view prefix, int& chapter, int& level) {
    if (!name.starts_with(prefix)) return false;
    name.remove_prefix(prefix.size());
    if (!name.starts_with("chapter")) return false;
    name.remove_prefix(7);
    // from_chars reports a number too big for int as an error, and the test against 1 drops zero
    // and negatives. The digits are cut off only on success, leaving the name at what follows
    // them; text left after the level number rejects the whole name.
    auto number = [&name](int& out) {
        const auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), out);
        if (ec != std::errc() || end == name.data() || out < 1) return false;
        name.remove_prefix(static_cast<size_t>(end - name.data()));
        return true;
    };
    if (!number(chapter) || !name.starts_with("_level")) return false;
    name.remove_prefix(6);
    return number(level) && name.empty();
}

}  // namespace

// Adds to the counts already held, so several texts can be read in turn. events_ grows with each
// line holding a string name, while plays_ changes just for level starts and wins.
void PlayerWinRates::ReadText(const std::string& text, const std::string& fileName,
                              std::vector<std::string>& warnings) {
    std::string_view rest(text);
    int lineNumber = 0, skipped = 0, firstSkipped = 0;
    while (!rest.empty()) {
        const size_t end = rest.find('\n');
        std::string_view line = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        ++lineNumber;
        if (line.ends_with('\r')) line.remove_suffix(1);
        if (line.find_first_not_of(" \t") == std::string_view::npos) continue;
        const nlohmann::json event = nlohmann::json::parse(line, nullptr, false);
        const auto name = event.is_object() ? event.find("name") : event.end();
        if (event.is_discarded() || !event.is_object() || name == event.end() || !name->is_string()) {
            if (skipped++ == 0) firstSkipped = lineNumber;
            continue;
        }
        ++events_;
        const std::string& n = name->get_ref<const std::string&>();
        int chapter = 0, level = 0;
        if (ParseLevelEvent(n, "gamestart", chapter, level)) ++plays_[{chapter, level}].starts;
        else if (ParseLevelEvent(n, "gameend", chapter, level)) ++plays_[{chapter, level}].wins;
    }
    if (skipped > 0)
        warnings.push_back(fmt::format("{}: {} line{} skipped, not an analytics event (first: line {})", fileName,
                                       skipped, skipped == 1 ? "" : "s", firstSkipped));
}

namespace {

// "analytics-engine.2.jsonl" -> "analytics-engine": the stream a rotated file belongs to.
std::string StreamOf(const fs::path& file) {
    // stem() drops only the last extension: "x.2.jsonl" becomes "x.2", and the all-digit tail is
    // cut to give "x". A name such as "x.old" keeps its tail and is a stream of its own.
    std::string stem = file.stem().string();
    const size_t dot = stem.rfind('.');
    if (dot != std::string::npos && dot + 1 < stem.size() &&
        stem.find_first_not_of("0123456789", dot + 1) == std::string::npos)
        stem.resize(dot);
    return stem;
}

}  // namespace

// Stops at the first file that cannot be read, with the counts of the files before it already
// added. Read uses a temporary object per stream, so a failure there leaves its own counts as they
// were.
bool PlayerWinRates::ReadFiles(const std::vector<fs::path>& files, std::vector<std::string>& warnings,
                               std::string* error) {
    for (const fs::path& file : files) {
        std::string text, why;
        if (!ContentFiles::ReadText(file, text, &why, kMaxAnalyticsBytes)) {
            if (error) *error = file.string() + ": " + why;
            return false;
        }
        ReadText(text, file.string(), warnings);
    }
    return true;
}

bool PlayerWinRates::Read(const fs::path& fileOrFolder, std::vector<std::string>& warnings, std::string* error) {
    std::error_code ec;
    if (!fs::is_directory(fileOrFolder, ec)) return ReadFiles({fileOrFolder}, warnings, error);

    // A folder: its *.jsonl files, by stream (a file and its rotated older copies).
    std::map<std::string, std::vector<fs::path>> streams;
    for (fs::directory_iterator it(fileOrFolder, ec), endIt; !ec && it != endIt; it.increment(ec))
        if (it->is_regular_file() && it->path().extension() == ".jsonl")
            streams[StreamOf(it->path())].push_back(it->path());
    if (ec) {
        if (error) *error = fileOrFolder.string() + ": cannot list the folder: " + ec.message();
        return false;
    }
    if (streams.empty()) {
        if (error) *error = fileOrFolder.string() + ": no analytics files (*.jsonl) in the folder";
        return false;
    }
    // The game sends every event to each of its analytics services, so two streams hold the
    // same plays: count the one with the most level events only (a service that queues may
    // not have written its last ones yet).
    PlayerWinRates best;
    std::string bestName;
    std::vector<std::string> bestWarnings;
    for (auto& [name, files] : streams) {
        std::sort(files.begin(), files.end());
        PlayerWinRates one;
        std::vector<std::string> w;
        if (!one.ReadFiles(files, w, error)) return false;
        // The empty bestName lets the first stream in even with no level events. The comparison is
        // strict, so on a tie the stream that comes first by name stays.
        if (bestName.empty() || one.levelEvents() > best.levelEvents()) {
            best = std::move(one);
            bestName = name;
            bestWarnings = std::move(w);
        }
    }
    if (streams.size() > 1) {
        std::string names;
        for (const auto& [name, files] : streams) names += (names.empty() ? "" : ", ") + name;
        warnings.push_back(fmt::format("{}: {} analytics streams ({}) hold the same events; counting {} only",
                                       fileOrFolder.string(), streams.size(), names, bestName));
    }
    warnings.insert(warnings.end(), bestWarnings.begin(), bestWarnings.end());
    for (const auto& [key, plays] : best.plays_) {
        plays_[key].starts += plays.starts;
        plays_[key].wins += plays.wins;
    }
    events_ += best.events_;
    return true;
}

bool PlayerWinRates::ReadClickHouse(const std::string& url, std::string* error) {
    std::map<std::pair<int, int>, AnalyticsSummary::Level> funnels;
    std::string why;
    if (!ClickHouseClient(url).LevelFunnels(funnels, why)) {
        if (error) *error = why;
        return false;
    }
    for (const auto& [key, level] : funnels) {
        // The files' reading counts only chapters and levels from 1 on; so does this one.
        if (key.first < 1 || key.second < 1) continue;
        Plays& p = plays_[key];
        // The total is compared as 64-bit and the amount added is capped at the room left in the
        // int. With p.starts at 2,147,483,000 at most 647 more go in, so the sum stops at the int
        // maximum instead of overflowing.
        p.starts += static_cast<int>(std::min<std::int64_t>(level.starts, std::numeric_limits<int>::max() - p.starts));
        p.wins += static_cast<int>(std::min<std::int64_t>(level.wins, std::numeric_limits<int>::max() - p.wins));
        // Here events_ grows by starts and wins alone, whereas ReadText also counts other named
        // events.
        events_ += static_cast<int>(
            std::min<std::int64_t>(level.starts + level.wins, std::numeric_limits<int>::max() - events_));
    }
    return true;
}

int PlayerWinRates::levelEvents() const {
    int n = 0;
    for (const auto& [key, plays] : plays_) n += plays.starts + plays.wins;
    return n;
}

PlayerWinRates::Plays PlayerWinRates::PlaysOf(int chapter, int level) const {
    // Index 0 is logged as 1: chapter 1, level 4 looks up the key {2, 5}. A level without plays
    // gives zeros.
    const auto it = plays_.find({chapter + 1, level + 1});
    return it == plays_.end() ? Plays{} : it->second;
}

std::vector<std::string> PlayerWinRates::WinRateColumn(const GameInformation& catalogue) const {
    std::vector<std::string> column;
    for (const auto& level : catalogue.levelInfos) {
        std::string field;
        // The search goes on to later chapters until one has starts, so a level listed in two
        // chapters takes its rate from the first that was played.
        for (size_t c = 0; c < catalogue.chapterInfos.size() && field.empty(); ++c) {
            const ChapterInfo& chapter = catalogue.chapterInfos[c];
            if (chapter.isInfinite) continue;  // its plays are not logged per level
            const auto it = std::find(chapter.levelInfos.begin(), chapter.levelInfos.end(), level);
            if (it == chapter.levelInfos.end()) continue;
            const Plays p = PlaysOf(static_cast<int>(c), static_cast<int>(it - chapter.levelInfos.begin()));
            // 37 wins in 50 starts give "0.740"; without starts there is nothing to divide by and
            // the field stays empty.
            if (p.starts > 0) field = fmt::format("{:.3f}", static_cast<double>(p.wins) / p.starts);
        }
        // Pushed even when empty, so the column stays in step with levelInfos.
        column.push_back(field);
    }
    return column;
}

}  // namespace kestrune::datatools
