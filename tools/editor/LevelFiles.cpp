/*
 * Loads and saves levels as a picture plus a record, and keeps the catalogue naming every level
 * saved here. A name is checked first, since it becomes part of both paths; a plain positive
 * number marks a numbered level, anything else a named one. Saving then settles the design values,
 * writes picture and record, and last enters the level in a chapter of the catalogue. No level
 * count is stored: it is read off the picture files on disk each time, so numbers have to stay
 * without gaps.
 */
#include "tools/editor/LevelFiles.h"

#include <algorithm>
#include <charconv>

#include <fmt/format.h>

#include <nlohmann/json.hpp>

#include "content/ContentFiles.h"
#include "content/GameInformation.h"
#include "engine/core/Files.h"

namespace kestrune::editor {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

namespace {

// A level reference naming `number` or `recordPath`: the number itself, the path, or a range.
bool RefersTo(const Json& ref, int number, const std::string& recordPath) {
    // A named level arrives here as number 0, so the guard keeps it from matching a numeric
    // reference.
    if (ref.is_number_integer()) return number > 0 && ref.get<int>() == number;
    if (ref.is_string()) return ref.get<std::string>() == recordPath;
    // Both ends are included: {from 1, to 20} covers 1 and 20.
    if (ref.is_object() && ref.contains("from") && ref.contains("to") && ref["from"].is_number_integer() &&
        ref["to"].is_number_integer())
        return number >= ref["from"].get<int>() && number <= ref["to"].get<int>();
    return false;
}

// Adds `number` (or the record path for a named level) to a list of references: a range that
// ends just before it grows, anything else gets a new entry.
void AppendReference(Json& list, int number, const std::string& recordPath) {
    if (number > 0 && !list.empty()) {
        Json& last = list.back();
        // Only a range as the last entry can grow: after {from 1, to 20}, level 21 turns it into
        // {from 1, to 21}, while after a bare 20 it becomes an entry of its own.
        if (last.is_object() && last.contains("to") && last["to"].is_number_integer() &&
            last["to"].get<int>() == number - 1) {
            last["to"] = number;
            return;
        }
    }
    if (number > 0) list.push_back(number);
    else list.push_back(recordPath);
}

}  // namespace

// Gives the number only when the whole name is one without a leading zero. "12" gives 12; "0",
// "-3", "12a" and digits too large for an int give nullopt, and callers then treat the name as
// that of a named level.
std::optional<int> LevelNumberOf(const std::string& name) {
    // from_chars alone reads "007" as 7, and a save under that name once replaced level 7.
    if (name.empty() || name.front() < '1' || name.front() > '9') return std::nullopt;
    int v = 0;
    const auto r = std::from_chars(name.data(), name.data() + name.size(), v);
    if (r.ec != std::errc{} || r.ptr != name.data() + name.size()) return std::nullopt;
    return v;
}

// Returns the message to show, or nullopt when the name can be used. The final character loop
// would refuse separators and dots too; the earlier checks are there to give a more exact reason.
std::optional<std::string> SaveNameProblem(const std::string& name) {
    if (name.empty()) return "Type a level number or a name to save under";
    if (name.size() > 48) return "A save name has at most 48 characters";
    if (name.find('/') != std::string::npos || name.find('\\') != std::string::npos)
        return "A save name cannot hold a path separator";
    if (name.find("..") != std::string::npos) return "A save name cannot hold \"..\"";
    if (name.front() == '.') return "A save name cannot start with '.' (hidden file)";
    for (char c : name) {
        const bool ok =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
        if (!ok) return "A save name uses letters, digits, '_' and '-' only";
    }
    return std::nullopt;
}

std::string LevelFiles::RecordPath(const std::string& name) {
    return fmt::format(GameInformation::levelInfoPathFormat, name);
}
std::string LevelFiles::ImagePath(const std::string& name) {
    return fmt::format(GameInformation::levelImagePathFormat, name);
}

fs::path LevelFiles::LevelsFolder() const { return root_ / "Assets/_Kestrune/Levels"; }

// Counts pictures from 1 up to the first missing one: with 1, 2 and 4 on disk the answer is 2.
// Records are not looked at.
int LevelFiles::NumberedLevelCount() const {
    int n = 0;
    std::error_code ec;
    while (fs::is_regular_file(root_ / ImagePath(std::to_string(n + 1)), ec)) ++n;
    return n;
}

LevelInfo::LoadResult LevelFiles::Load(const std::string& nameOrNumber) const {
    if (auto problem = SaveNameProblem(nameOrNumber)) {
        LevelInfo::LoadResult r;
        r.error = *problem;
        return r;
    }
    return LevelInfo::LoadFromAsset(root_, RecordPath(nameOrNumber));
}

LevelSaveResult LevelFiles::AddNew(const LevelInfo& level) const {
    return Save(std::to_string(NumberedLevelCount() + 1), level);
}

LevelSaveResult LevelFiles::Save(const std::string& nameOrNumber, const LevelInfo& level, SaveMode mode) const {
    LevelSaveResult result;
    if (auto problem = SaveNameProblem(nameOrNumber)) {
        result.error = *problem;
        return result;
    }
    LevelInfo copy = level;
    copy.MakeMatrixs();
    // Tiles are dealt in triples, so 21 tiles pass and 20 are refused before anything is written.
    if (copy.tileCount % 3 != 0) {
        result.error = fmt::format("Tile count is not divisible by 3 ({} tiles): not saved", copy.tileCount);
        return result;
    }
    const std::optional<int> number = LevelNumberOf(nameOrNumber);
    const int count = NumberedLevelCount();
    // With 12 levels, 13 is accepted and 14 refused: a gap would end NumberedLevelCount early and
    // hide the levels after it.
    if (number && *number > count + 1) {
        result.error =
            fmt::format("There are {} levels: save as 1 to {}, or as {} to add one", count, count, count + 1);
        return result;
    }
    const std::string& name = nameOrNumber;  // a number is written as LevelNumberOf reads it
    if (mode == SaveMode::New) {
        std::error_code ec;
        // Either file alone makes the name taken. symlink_status looks at a link itself, so even a
        // link whose target is gone counts as present.
        if (fs::exists(fs::symlink_status(root_ / ImagePath(name), ec)) ||
            fs::exists(fs::symlink_status(root_ / RecordPath(name), ec))) {
            result.error = fmt::format(
                "{} {} is there already: Load it and press Replace to write over it, or save under another "
                "{}",
                number ? "Level" : "A level named", number ? name : "\"" + name + "\"", number ? "number" : "name");
            return result;
        }
    }
    // 0 stands for a named level, in the result as in the record's index.
    result.number = number.value_or(0);
    copy.index = number.value_or(0);
    copy.levelImagePath = ImagePath(name);
    // A count below 1 means the level came without design values; a level that brings its own
    // skips both blocks.
    if (copy.usedTileTypeCount < 1) {
        // Replacing a level keeps the design values its record has (the drawing does not carry
        // them).
        const LevelInfo::LoadResult old = LevelInfo::LoadFromAsset(root_, RecordPath(name));
        if (old.ok() && old.level->usedTileTypeCount >= 1) {
            // The new drawing may have fewer tiles than the old one, so the kept count is capped
            // at its tile count.
            copy.unknownTileCount = std::min(old.level->unknownTileCount, copy.tileCount);
            copy.usedTileTypeCount = old.level->usedTileTypeCount;
            copy.minNumberOfTileComboStayOn2Layer = old.level->minNumberOfTileComboStayOn2Layer;
            copy.minNumberOfTileComboStayOn3Layer = old.level->minNumberOfTileComboStayOn3Layer;
        }
    }
    if (copy.usedTileTypeCount < 1) {
        // Design values a fresh drawing gets: within the deal limits of any tile count.
        const int triples = copy.tileCount / 3;
        // For 9 tiles there are 3 triples: 3 tile types, min(2, 3 / 2) = 1 combo on 2 layers, and
        // min(2, (3 - 1) / 2) = 1 on 3 layers. With no tiles the type count is still 1.
        copy.usedTileTypeCount = std::clamp(triples, 1, 5);
        copy.minNumberOfTileComboStayOn2Layer = std::min(2, triples / 2);
        copy.minNumberOfTileComboStayOn3Layer = std::min(2, (triples - copy.minNumberOfTileComboStayOn2Layer) / 2);
    }
    std::error_code ec;
    fs::create_directories((root_ / ImagePath(name)).parent_path(), ec);
    fs::create_directories((root_ / RecordPath(name)).parent_path(), ec);
    std::string error;
    // Picture first: a record never names a picture that is not there.
    if (!LevelInfo::SaveLevelImagePng(copy.levelImage, root_ / ImagePath(name), &error) ||
        !copy.SaveAsset(root_ / RecordPath(name), &error)) {
        result.error = error;
        return result;
    }
    // Picture and record stay on disk when this step fails, hence the wording; the level is just
    // not listed yet.
    if (!AddToCatalogue(name, result.addedToCatalogue, error)) result.error = "Saved, but " + error;
    return result;
}

// Returns true with added still false when the level is already listed, so replacing a level
// leaves the catalogue file untouched. False means error holds the reason.
bool LevelFiles::AddToCatalogue(const std::string& name, bool& added, std::string& error) const {
    added = false;
    const fs::path file = root_ / GameInformation::cataloguePath;
    std::string text;
    if (!ContentFiles::ReadText(file, text, &error)) {
        error = "the catalogue could not be read: " + error;
        return false;
    }
    // With exceptions off, broken JSON gives a discarded value, which the is_object test below
    // turns away. The ordered type keeps the file's keys in their order when it is written back.
    Json catalogue = Json::parse(text, nullptr, false);
    if (!catalogue.is_object() || !catalogue.contains("chapterInfos") || !catalogue["chapterInfos"].is_array() ||
        catalogue["chapterInfos"].empty()) {
        error = file.string() + ": no chapter to add the level to";
        return false;
    }
    const std::optional<int> number = LevelNumberOf(name);
    const int n = number.value_or(0);
    const std::string record = RecordPath(name);
    for (const Json& chapter : catalogue["chapterInfos"])
        if (chapter.contains("levelInfos") && chapter["levelInfos"].is_array())
            for (const Json& ref : chapter["levelInfos"])
                if (RefersTo(ref, n, record)) return true;  // already playable

    // Picks the last chapter not flagged isInfinite; the last chapter of all is the fallback when
    // every one is flagged.
    Json* target = &catalogue["chapterInfos"].back();
    for (Json& chapter : catalogue["chapterInfos"])
        if (!(chapter.contains("isInfinite") && chapter["isInfinite"].is_boolean() &&
              chapter["isInfinite"].get<bool>()))
            target = &chapter;
    if (!target->contains("levelInfos") || !(*target)["levelInfos"].is_array()) (*target)["levelInfos"] = Json::array();
    AppendReference((*target)["levelInfos"], n, record);
    // endLevel moves up by one with the added level, for named levels as well; a chapter without
    // it gets none.
    if (target->contains("endLevel") && (*target)["endLevel"].is_number_integer())
        (*target)["endLevel"] = (*target)["endLevel"].get<int>() + 1;
    // The top-level list is extended only if the catalogue already has one.
    if (catalogue.contains("levelInfos") && catalogue["levelInfos"].is_array())
        AppendReference(catalogue["levelInfos"], n, record);
    if (!engine::WriteFileAtomically(file, catalogue.dump(2) + "\n", &error)) {
        error = file.string() + ": " + error;
        return false;
    }
    added = true;
    return true;
}

}  // namespace kestrune::editor
