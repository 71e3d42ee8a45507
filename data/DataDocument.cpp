// DataDocument: the player data to and from its stored JSON text.
#include "data/DataDocument.h"

#include <nlohmann/json.hpp>

#include <limits>

#include <fmt/format.h>

namespace kestrune {
namespace {

using nlohmann::json;
using nlohmann::ordered_json;

// The key names here must match the ones ReadChapter compares: it skips a key it does not know
// without an error, so a misspelt one would silently load as the field's default.
ordered_json WriteChapter(const ChapterData& c) {
    ordered_json o = ordered_json::object();
    o["id"] = c.id;
    o["unlocked"] = c.unlocked;
    o["unlockedLevel"] = c.unlockedLevel;
    o["clearLevel"] = c.clearLevel;
    return o;
}

// Field readers: each returns an error text, empty on success. `name` is the key as stored.
std::string ReadBool(const json& v, const std::string& name, bool& out) {
    // No conversion is made: 0, 1 or the text "true" is an error, and `out` then keeps its value.
    if (!v.is_boolean()) return "\"" + name + "\" is not true or false";
    out = v.get<bool>();
    return {};
}

// Every whole number has a documented range; a value outside it is an error naming the field
// and the range, never a number that overflows later.
struct Range {
    std::int32_t min, max;
};
constexpr Range kAnyInt{std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()};
constexpr Range kCount{0, std::numeric_limits<std::int32_t>::max()};        // counters, stocks, scores
constexpr Range kLevelIndex{-1, std::numeric_limits<std::int32_t>::max()};  // -1: none yet
// Help-item stocks: far beyond the 999 cap, yet no reward added to one can overflow.
constexpr Range kStock{-1000000, 1000000};

// The JSON library files a parsed whole number as unsigned when it has no minus sign and as signed
// otherwise, hence the two branches. Forms such as 3.0 or 1e2, and numbers too big for 64 bits,
// are floating point there and fall through to the last error.
std::string ReadInt(const json& v, const std::string& name, std::int32_t& out, Range range = kAnyInt) {
    std::string outside = fmt::format("\"{}\" is out of range ({} .. {})", name, range.min, range.max);
    if (v.is_number_unsigned()) {
        // Compared in 64 bits before narrowing, so 3000000000 is refused instead of wrapping to a
        // negative number. The lower end goes untested because the ranges above all have a minimum
        // of 0 or less; a range starting above 0 would need a test here too.
        if (v.get<std::uint64_t>() > static_cast<std::uint64_t>(range.max)) return outside;
        out = static_cast<std::int32_t>(v.get<std::uint64_t>());
        return {};
    }
    // is_number_integer() is true for unsigned values as well, so the order of the branches
    // matters: read as signed, 18446744073709551615 would turn into -1 and pass as a level index.
    if (v.is_number_integer()) {
        auto n = v.get<std::int64_t>();
        if (n < range.min || n > range.max) return outside;
        out = static_cast<std::int32_t>(n);
        return {};
    }
    return "\"" + name + "\" is not a whole number";
}

// Null and "" stay distinct: null empties the optional, an empty string is stored as a value.
std::string ReadOptionalString(const json& v, const std::string& name, std::optional<std::string>& out) {
    if (v.is_null()) {
        out.reset();
        return {};
    }
    if (!v.is_string()) return "\"" + name + "\" is not a string or null";
    out = v.get<std::string>();
    return {};
}

std::string ReadDate(const json& v, const std::string& name, DateTime& out) {
    if (!v.is_string()) return "\"" + name + "\" is not a date string";
    auto date = DateTime::Parse(v.get_ref<const std::string&>());
    if (!date) return "\"" + name + "\" is not a date of the form MM/dd/yyyy HH:mm:ss";
    out = *date;
    return {};
}

// Fills a record that starts at ChapterData's defaults, so a missing key is no error: {"id": 2}
// alone gives a locked chapter with both levels at -1. `where` is the record's place in the list
// and leads the messages, as in "chapterDatas[3].clearLevel".
std::string ReadChapter(const json& v, const std::string& where, ChapterData& out) {
    if (!v.is_object()) return where + " is not an object";
    for (const auto& [key, value] : v.items()) {
        std::string error;
        if (key == "id") error = ReadInt(value, where + "." + key, out.id, kCount);
        else if (key == "unlocked") error = ReadBool(value, where + "." + key, out.unlocked);
        else if (key == "unlockedLevel") error = ReadInt(value, where + "." + key, out.unlockedLevel, kLevelIndex);
        else if (key == "clearLevel") error = ReadInt(value, where + "." + key, out.clearLevel, kLevelIndex);
        if (!error.empty()) return error;
    }
    return {};
}

// Null and [] are different results: null leaves no list, [] an empty one, and Write keeps them
// apart. The records keep their stored order, whatever their ids are.
std::string ReadChapters(const json& v, std::optional<std::vector<ChapterData>>& out) {
    if (v.is_null()) {
        out.reset();
        return {};
    }
    if (!v.is_array()) return "\"chapterDatas\" is not a list or null";
    // Built aside so that `out` changes only once the whole list has been read.
    std::vector<ChapterData> chapters;
    chapters.reserve(v.size());
    for (size_t i = 0; i < v.size(); ++i) {
        ChapterData c;
        if (auto error = ReadChapter(v[i], "chapterDatas[" + std::to_string(i) + "]", c); !error.empty()) return error;
        chapters.push_back(c);
    }
    out = std::move(chapters);
    return {};
}

// A new saved field needs a line both here and in Write; without the one here its stored value is
// skipped like an unknown key and the field loads as its default.
std::string ReadField(const std::string& key, const json& v, DataManager& r) {
    if (key == "firstTime") return ReadBool(v, key, r.firstTime);
    if (key == "currentLanguageCode") return ReadOptionalString(v, key, r.currentLanguageCode);
    if (key == "chapterDatas") return ReadChapters(v, r.chapterDatas);
    if (key == "chapterPlaying") return ReadInt(v, key, r.chapterPlaying);
    if (key == "levelPlaying") return ReadInt(v, key, r.levelPlaying);
    if (key == "playCount") return ReadInt(v, key, r.playCount, kCount);
    if (key == "musicOn") return ReadBool(v, key, r.musicOn);
    if (key == "sfxOn") return ReadBool(v, key, r.sfxOn);
    if (key == "showedTutorial1") return ReadBool(v, key, r.showedTutorial1);
    if (key == "showedTutorial2") return ReadBool(v, key, r.showedTutorial2);
    if (key == "finishTutorialMap2") return ReadBool(v, key, r.finishTutorialMap2);
    if (key == "undoCount") return ReadInt(v, key, r.undoCount, kStock);
    if (key == "hintCount") return ReadInt(v, key, r.hintCount, kStock);
    if (key == "shuffleCount") return ReadInt(v, key, r.shuffleCount, kStock);
    if (key == "lastDayShowAddTilePrompt") return ReadDate(v, key, r.lastDayShowAddTilePrompt);
    if (key == "showAddTilePromptCount") return ReadInt(v, key, r.showAddTilePromptCount, kCount);
    if (key == "lastDayShowLumadelBanner") return ReadDate(v, key, r.lastDayShowLumadelBanner);
    if (key == "showLumadelBannerCount") return ReadInt(v, key, r.showLumadelBannerCount, kCount);
    if (key == "currentTotalScore") return ReadInt(v, key, r.currentTotalScore, kCount);
    if (key == "reducedMotion") return ReadBool(v, key, r.reducedMotion);
    if (key == "largerText") return ReadBool(v, key, r.largerText);
    return {};  // a key of another version of the game: skipped
}

}  // namespace

std::string DataDocument::Write(const DataManager& r) {
    ordered_json o = ordered_json::object();
    o["firstTime"] = r.firstTime;
    // An unset code is written as null, which ReadOptionalString turns back into an unset one.
    o["currentLanguageCode"] = r.currentLanguageCode ? ordered_json(*r.currentLanguageCode) : ordered_json(nullptr);
    if (r.chapterDatas) {
        ordered_json list = ordered_json::array();
        for (const ChapterData& c : *r.chapterDatas) list.push_back(WriteChapter(c));
        o["chapterDatas"] = std::move(list);
    } else {
        o["chapterDatas"] = nullptr;
    }
    o["chapterPlaying"] = r.chapterPlaying;
    o["levelPlaying"] = r.levelPlaying;
    o["playCount"] = r.playCount;
    o["musicOn"] = r.musicOn;
    o["sfxOn"] = r.sfxOn;
    o["showedTutorial1"] = r.showedTutorial1;
    o["showedTutorial2"] = r.showedTutorial2;
    o["finishTutorialMap2"] = r.finishTutorialMap2;
    o["undoCount"] = r.undoCount;
    o["hintCount"] = r.hintCount;
    o["shuffleCount"] = r.shuffleCount;
    o["lastDayShowAddTilePrompt"] = r.lastDayShowAddTilePrompt.ToString();
    o["showAddTilePromptCount"] = r.showAddTilePromptCount;
    o["lastDayShowLumadelBanner"] = r.lastDayShowLumadelBanner.ToString();
    o["showLumadelBannerCount"] = r.showLumadelBannerCount;
    o["currentTotalScore"] = r.currentTotalScore;
    o["reducedMotion"] = r.reducedMotion;
    o["largerText"] = r.largerText;
    // A language code is the only text from outside; broken UTF-8 in it must not make the whole
    // save throw, so invalid bytes become U+FFFD.
    return o.dump(-1, ' ', false, json::error_handler_t::replace);
}

// Sets either `record` or `error`, so the caller can test `record` alone. The text "{}" succeeds
// and gives a default record, while an empty text is a parse error.
DataDocument::ReadResult DataDocument::Read(std::string_view text) {
    ReadResult result;
    json parsed;
    try {
        parsed = json::parse(text.begin(), text.end());
    } catch (const json::exception& e) {
        // The parser's message names the line and column, which is what one needs to mend it.
        result.error = std::string("it is not valid JSON: ") + e.what();
        return result;
    }
    if (!parsed.is_object()) {
        result.error = "it is not a JSON object";
        return result;
    }
    // At the first bad field this local record is dropped together with the fields already read,
    // and `result.record` stays empty.
    DataManager record;
    // Plain json holds its keys sorted, not in text order, so with several bad fields the message
    // names the first in sorted order. Of a key stored twice the parser keeps the last value.
    for (const auto& [key, value] : parsed.items()) {
        if (auto error = ReadField(key, value, record); !error.empty()) {
            result.error = error;
            return result;
        }
    }
    result.record = std::move(record);
    return result;
}

}  // namespace kestrune
