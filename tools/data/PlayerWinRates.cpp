#include "tools/data/PlayerWinRates.h"

#include <algorithm>
#include <charconv>
#include <string_view>

#include <fmt/format.h>

#include <nlohmann/json.hpp>

#include "content/ContentFiles.h"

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

void PlayerWinRates::ReadText(const std::string& text, const std::string& fileName, std::vector<std::string>& warnings) {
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
        warnings.push_back(fmt::format("{}: {} line{} skipped, not an analytics event (first: line {})", fileName, skipped,
                                       skipped == 1 ? "" : "s", firstSkipped));
}

bool PlayerWinRates::Read(const fs::path& fileOrFolder, std::vector<std::string>& warnings, std::string* error) {
    std::error_code ec;
    std::vector<fs::path> files;
    if (fs::is_directory(fileOrFolder, ec)) {
        for (fs::directory_iterator it(fileOrFolder, ec), endIt; !ec && it != endIt; it.increment(ec))
            if (it->is_regular_file()) files.push_back(it->path());
        if (ec) {
            if (error) *error = fileOrFolder.string() + ": cannot list the folder: " + ec.message();
            return false;
        }
        std::sort(files.begin(), files.end());
    } else {
        files.push_back(fileOrFolder);
    }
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

PlayerWinRates::Plays PlayerWinRates::PlaysOf(int chapter, int level) const {
    const auto it = plays_.find({chapter + 1, level + 1});
    return it == plays_.end() ? Plays{} : it->second;
}

std::vector<std::string> PlayerWinRates::WinRateColumn(const GameInformation& catalogue) const {
    std::vector<std::string> column;
    for (const auto& level : catalogue.levelInfos) {
        std::string field;
        for (size_t c = 0; c < catalogue.chapterInfos.size() && field.empty(); ++c) {
            const ChapterInfo& chapter = catalogue.chapterInfos[c];
            if (chapter.isInfinite) continue;  // its plays are not logged per level
            const auto it = std::find(chapter.levelInfos.begin(), chapter.levelInfos.end(), level);
            if (it == chapter.levelInfos.end()) continue;
            const Plays p = PlaysOf(static_cast<int>(c), static_cast<int>(it - chapter.levelInfos.begin()));
            if (p.starts > 0) field = fmt::format("{:.3f}", static_cast<double>(p.wins) / p.starts);
        }
        column.push_back(field);
    }
    return column;
}

}  // namespace kestrune::datatools
