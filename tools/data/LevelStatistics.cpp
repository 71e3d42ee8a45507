/*
 * Computes per-level and per-group numbers from a list of level records and writes them as CSV
 * files below the project root. Each export first builds its whole file in memory as a Text, which
 * carries either the content or an error, and Write touches the disk only when there is no error.
 * The group files share one path: NeedGroupLevels checks the records, ComputeGroups fills one row
 * per group, and GroupLine formats it. The difference file also parses a planned table and
 * subtracts the computed rows from it. The record checks must come before the per-level loop,
 * which dereferences the records without a null test.
 */
#include "tools/data/LevelStatistics.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <utility>

#include <fmt/format.h>

#include "content/ContentFiles.h"
#include "tools/data/DataFiles.h"

namespace kestrune::datatools {

namespace fs = std::filesystem;

namespace {

// Uncovered-tile bounds of the "reveal it" (few) and "reveal nhieu" (many) columns.
constexpr int kLowRevealBelow = 11;
// Both comparisons are strict: 10 uncovered tiles count as low and 20 as high, while 11 to 19 fall
// in neither column.
constexpr int kHighRevealAbove = 19;

// The result is a view into the same characters, so it is valid only as long as the text behind
// it. Text made up only of blanks becomes an empty view.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

}  // namespace

// The records are held by shared pointer, so the metric calls made here work on the same objects
// the caller holds.
LevelStatistics::LevelStatistics(std::vector<std::shared_ptr<LevelInfo>> levelInfos, fs::path projectRoot)
    : levels_(std::move(levelInfos)), root_(std::move(projectRoot)) {}

// Returns the first problem among the first `count` levels, or an empty string. The loop also
// stops at the end of the catalogue, so a list that is too short is not reported here;
// NeedGroupLevels tests the size itself.
std::string LevelStatistics::MissingRecord(int count) const {
    for (int i = 0; i < count && i < static_cast<int>(levels_.size()); ++i) {
        const auto& level = levels_[static_cast<size_t>(i)];
        if (!level) return fmt::format("level {} has no level record in the catalogue", i + 1);
        if (!level->loadError.empty())
            return fmt::format("level {}: the level record {} is missing or unreadable: {}", i + 1,
                               level->assetPath.empty() ? "(unnamed)" : level->assetPath, level->loadError);
    }
    return {};
}

// The size test has to come first, because MissingRecord would pass a catalogue of 200 sound
// records even though the groups need 300.
std::string LevelStatistics::NeedGroupLevels() const {
    if (static_cast<int>(levels_.size()) < kGroupLevels)
        return fmt::format(
            "the catalogue has {} level records; the group exports need {} (levels 1 to {} in groups of {})",
            levels_.size(), kGroupLevels, kGroupLevels, kGroupSize);
    return MissingRecord(kGroupLevels);
}

LevelStatistics::Text LevelStatistics::ValuesThatDependOnLevelImagesCsv(
    const std::vector<std::vector<std::string>>& extraColumns) {
    Text out;
    // Checking the whole list here is what lets the loops below dereference every pointer.
    out.error = MissingRecord(static_cast<int>(levels_.size()));
    if (!out.ok()) return out;
    // An empty outer list means no extra fields. Otherwise rows are matched to levels by position,
    // so the two sizes must agree or extraColumns[i] could run past the end.
    if (!extraColumns.empty() && extraColumns.size() != levels_.size()) {
        out.error = fmt::format("{} rows of extra columns for {} levels", extraColumns.size(), levels_.size());
        return out;
    }
    // The widest level decides how many per-layer fields every line has.
    int maxLayers = 0;
    for (const auto& level : levels_) maxLayers = std::max(maxLayers, level->layerCount);
    for (size_t i = 0; i < levels_.size(); ++i) {
        LevelInfo& level = *levels_[i];
        const int stored = level.tileCount;  // as stored, before the metrics rebuild the grids
        std::string line = std::to_string(stored);
        line += ',' + std::to_string(level.GetRevealTileCount());
        for (int x = 1; x <= 4; ++x) line += ',' + std::to_string(level.numberOfTileBeingCoveredByXTile(x));
        line += ',' + std::to_string(level.GetNumberOfUnHiddenAction());
        line += ',' + std::to_string(level.layerCount);
        for (std::int32_t n : level.GetLayersTileCount(maxLayers)) line += ',' + std::to_string(n);
        if (!extraColumns.empty())
            for (const std::string& field : extraColumns[i]) line += ',' + field;
        out.text += line;
        out.text += '\n';
    }
    return out;
}

int LevelStatistics::CountLowRevealTileLevel(int minLevel, int maxLevel) {
    int n = 0;
    for (int l = minLevel; l <= maxLevel; ++l)
        if (LevelInfo* level = Level(l)) n += level->GetRevealTileCount() < kLowRevealBelow ? 1 : 0;
    return n;
}

int LevelStatistics::CountHighRevealTileLevel(int minLevel, int maxLevel) {
    int n = 0;
    for (int l = minLevel; l <= maxLevel; ++l)
        if (LevelInfo* level = Level(l)) n += level->GetRevealTileCount() > kHighRevealAbove ? 1 : 0;
    return n;
}

// A level with fewer than 2 or more than 8 layers matches none of the columns ComputeGroups asks
// for, so a row's layer counts need not add up to the group size.
int LevelStatistics::CountLevelWithXLayer(int minLevel, int maxLevel, int x) {
    int n = 0;
    for (int l = minLevel; l <= maxLevel; ++l) {
        LevelInfo* level = Level(l);
        if (!level) continue;
        // Called before layerCount is read, so the count reflects the state after this call rather
        // than before it.
        level->MakeMatrixs();
        n += level->layerCount == x ? 1 : 0;
    }
    return n;
}

// The divisor is the width of the range, not the number of levels found. For 15 levels with 1000
// tiles in total the result is 1000 / 15 = 66, the fraction being dropped. An empty range gives 0
// and avoids a division by zero.
int LevelStatistics::CalTileCountAverage(int minLevel, int maxLevel) {
    const int count = maxLevel - minLevel + 1;
    if (count <= 0) return 0;
    long long sum = 0;
    for (int l = minLevel; l <= maxLevel; ++l) {
        LevelInfo* level = Level(l);
        if (!level) continue;
        level->MakeMatrixs();
        sum += level->tileCount;
    }
    return static_cast<int>(sum / count);
}

std::vector<LevelStatistics::Group15Value> LevelStatistics::ComputeGroups() {
    std::vector<Group15Value> groups;
    for (int g = 0; g < kGroupCount; ++g) {
        // Group 0 covers levels 1 to 15 and group 19 covers levels 286 to 300.
        const int minLevel = kGroupSize * g + 1, maxLevel = kGroupSize * g + kGroupSize;
        Group15Value v;
        v.lowRevealTile = CountLowRevealTileLevel(minLevel, maxLevel);
        v.highRevealTile = CountHighRevealTileLevel(minLevel, maxLevel);
        for (int x = 2; x <= 8; ++x)
            v.levelWithILayerCount[static_cast<size_t>(x)] = CountLevelWithXLayer(minLevel, maxLevel, x);
        v.avgTileCount = CalTileCountAverage(minLevel, maxLevel);
        groups.push_back(v);
    }
    return groups;
}

namespace {

// Used for both the computed values and the differences, so the two files have the same columns.
// For g = 1 the line starts with "16->30".
std::string GroupLine(int g, const LevelStatistics::Group15Value& v) {
    std::string line =
        fmt::format("{}->{},{},{}", LevelStatistics::kGroupSize * g + 1,
                    LevelStatistics::kGroupSize * g + LevelStatistics::kGroupSize, v.lowRevealTile, v.highRevealTile);
    for (int x = 2; x <= 8; ++x) line += ',' + std::to_string(v.levelWithILayerCount[static_cast<size_t>(x)]);
    line += ',' + std::to_string(v.avgTileCount) + '\n';
    return line;
}

}  // namespace

LevelStatistics::Text LevelStatistics::Group15ValuesCsv() {
    Text out;
    out.error = NeedGroupLevels();
    if (!out.ok()) return out;
    const std::vector<Group15Value> groups = ComputeGroups();
    out.text = kGroupHeader;
    for (int g = 0; g < kGroupCount; ++g) out.text += GroupLine(g, groups[static_cast<size_t>(g)]);
    return out;
}

// Reads one row per group, in group order, with the fields in the column order of the group file
// but without its leading range. There is no header row: a heading would fail as not a whole
// number. Lines after the twentieth and fields after the tenth are ignored. When a field is
// rejected, `rows` may already hold the earlier lines, so use it only after a true result.
bool LevelStatistics::ParsePlannedValues(const std::string& text, const std::string& fileName,
                                         std::vector<Group15Value>& rows, std::string* error) {
    auto fail = [&](const std::string& what) {
        if (error) *error = fileName + ": " + what;
        return false;
    };
    std::string_view rest(text);
    if (rest.starts_with("\xEF\xBB\xBF")) rest.remove_prefix(3);  // a spreadsheet's byte-order mark
    std::vector<std::string_view> lines;
    while (!rest.empty() && static_cast<int>(lines.size()) < kGroupCount) {
        const size_t end = rest.find('\n');
        // Without a further newline `end` is npos, and substr then takes the whole remainder, so
        // the last line needs no line ending.
        std::string_view line = rest.substr(0, end);
        if (line.ends_with('\r')) line.remove_suffix(1);
        lines.push_back(line);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    }
    if (static_cast<int>(lines.size()) < kGroupCount)
        return fail(fmt::format("has {} line{}; the plan needs {} rows, one per group of {} levels", lines.size(),
                                lines.size() == 1 ? "" : "s", kGroupCount, kGroupSize));
    rows.clear();
    for (size_t l = 0; l < lines.size(); ++l) {
        std::vector<std::string_view> fields;
        std::string_view line = lines[l];
        // Splits at every comma, with no support for quoted fields. A blank line yields one empty
        // field and is therefore rejected for having too few.
        for (;;) {
            const size_t comma = line.find(',');
            fields.push_back(Trim(line.substr(0, comma)));
            if (comma == std::string_view::npos) break;
            line.remove_prefix(comma + 1);
        }
        if (static_cast<int>(fields.size()) < kPlannedFields)
            return fail(fmt::format("line {} has {} field{}; a planned row needs {} whole numbers", l + 1,
                                    fields.size(), fields.size() == 1 ? "" : "s", kPlannedFields));
        int values[kPlannedFields];
        for (int f = 0; f < kPlannedFields; ++f) {
            const std::string_view s = fields[static_cast<size_t>(f)];
            const char* first = s.data();
            const char* last = s.data() + s.size();
            // from_chars accepts no leading blanks, hence the trimming, and stops at the first
            // character that doesn't fit. Requiring `end` to reach `last` rejects "12.5", which
            // would otherwise read as 12; a number too large for int is reported through `ec`.
            const auto [end, ec] = std::from_chars(first, last, values[f]);
            if (s.empty() || ec != std::errc() || end != last)
                return fail(fmt::format("line {}, field {}: \"{}\" is not a whole number", l + 1, f + 1, s));
        }
        Group15Value row;
        row.lowRevealTile = values[0];
        row.highRevealTile = values[1];
        // Field positions 2 to 8 coincide with the layer counts they hold, so the same index
        // serves both sides.
        for (int x = 2; x <= 8; ++x) row.levelWithILayerCount[static_cast<size_t>(x)] = values[x];
        row.avgTileCount = values[9];
        rows.push_back(row);
    }
    return true;
}

LevelStatistics::Text LevelStatistics::Group15ValuesDiffWithPlannedValueCsv() {
    Text out;
    std::string planned;
    std::string why;
    const std::string plannedFile = (root_ / kGroup15PlannedFile).lexically_normal().string();
    if (!ContentFiles::ReadText(root_ / kGroup15PlannedFile, planned, &why)) {
        out.error = fmt::format("{}: the planned values cannot be read: {}", plannedFile, why);
        return out;
    }
    std::vector<Group15Value> plan;
    // The parser puts its message straight into out.error, so returning `out` here already carries
    // the failure.
    if (!ParsePlannedValues(planned, plannedFile, plan, &out.error)) return out;
    out.error = NeedGroupLevels();
    if (!out.ok()) return out;
    const std::vector<Group15Value> groups = ComputeGroups();
    out.text = kGroupHeader;
    for (int g = 0; g < kGroupCount; ++g) {
        const Group15Value& p = plan[static_cast<size_t>(g)];
        const Group15Value& c = groups[static_cast<size_t>(g)];
        Group15Value d;
        // Planned minus computed: 5 planned and 3 found gives 2, and a negative number means the
        // catalogue exceeds the plan.
        d.lowRevealTile = p.lowRevealTile - c.lowRevealTile;
        d.highRevealTile = p.highRevealTile - c.highRevealTile;
        for (size_t x = 2; x <= 8; ++x)
            d.levelWithILayerCount[x] = p.levelWithILayerCount[x] - c.levelWithILayerCount[x];
        d.avgTileCount = p.avgTileCount - c.avgTileCount;
        out.text += GroupLine(g, d);
    }
    return out;
}

// A failed Text ends here, before the file is opened, and its reason is passed on with the file
// name in front.
bool LevelStatistics::Write(const char* file, const Text& text, std::string* error) const {
    if (!text.ok()) {
        if (error) *error = fmt::format("{} not written: {}", file, text.error);
        return false;
    }
    return WriteWholeFile(root_ / file, text.text, error);
}

bool LevelStatistics::ExportValuesThatDependOnLevelImages(std::string* error,
                                                          const std::vector<std::vector<std::string>>& extraColumns) {
    return Write(kLevelImageValuesFile, ValuesThatDependOnLevelImagesCsv(extraColumns), error);
}

bool LevelStatistics::ExportGroup15Values(std::string* error) {
    return Write(kGroup15ValuesFile, Group15ValuesCsv(), error);
}

bool LevelStatistics::ExportGroup15ValuesDiffWithPlannedValue(std::string* error) {
    return Write(kGroup15DiffFile, Group15ValuesDiffWithPlannedValueCsv(), error);
}

}  // namespace kestrune::datatools
