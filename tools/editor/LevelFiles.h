// The editor's level files under the content root: Assets/_Kestrune/Levels/Images/Level{N}Shape.png
// (the MakeLevelImage picture) and Assets/_Kestrune/Levels/Infos/LevelInfo{N}.asset (the record,
// with the alternate type and the 3D flag). {N} is a level number or a save name.
//
// A save name names a file under the levels folder and nothing else: letters, digits, '_' and
// '-' only, at most 48 characters, so no path separator, no "..", no absolute path and no hidden
// file can come through. A level saved under a name or as a new number is added to the catalogue
// (to the last chapter), so it is playable at once.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "content/LevelInfo.h"

namespace kestrune::editor {

// Why a save name is refused, or nothing when it is fine.
[[nodiscard]] std::optional<std::string> SaveNameProblem(const std::string& name);
// The level number a save name is, when it is written as one: digits without a leading zero
// ("7"); "007", "07" and "+7" are names, not level 7.
[[nodiscard]] std::optional<int> LevelNumberOf(const std::string& name);

// Whether a save may write over a level that is there: only the editor's Replace does.
enum class SaveMode { New, Replace };

struct LevelSaveResult {
    std::string error;  // empty on success
    int number = 0;     // the level number when saved as a numbered level
    bool addedToCatalogue = false;
    [[nodiscard]] bool ok() const { return error.empty(); }
};

class LevelFiles {
public:
    explicit LevelFiles(std::filesystem::path contentRoot) : root_(std::move(contentRoot)) {}

    [[nodiscard]] const std::filesystem::path& contentRoot() const { return root_; }
    [[nodiscard]] std::filesystem::path LevelsFolder() const;
    // Numbered levels 1..N present (images counted from 1 while they exist).
    [[nodiscard]] int NumberedLevelCount() const;

    // The record and image of a level number or name.
    [[nodiscard]] LevelInfo::LoadResult Load(const std::string& nameOrNumber) const;

    // Writes the picture and the record of `level` (its image is written as it stands) under a
    // number or name. A number must name an existing level or the next one (N + 1, added); the
    // tile count must be a multiple of 3. SaveMode::New refuses a number or name whose picture or
    // record is there already; only SaveMode::Replace writes over a level.
    [[nodiscard]] LevelSaveResult Save(const std::string& nameOrNumber, const LevelInfo& level,
                                       SaveMode mode = SaveMode::New) const;
    // Saves as the next number N + 1.
    [[nodiscard]] LevelSaveResult AddNew(const LevelInfo& level) const;

    [[nodiscard]] static std::string RecordPath(const std::string& name);
    [[nodiscard]] static std::string ImagePath(const std::string& name);

private:
    // Appends a record reference to the last chapter (and to the all-levels list if there is
    // one) unless it is named already. False with `error` on a catalogue that cannot be changed.
    bool AddToCatalogue(const std::string& name, bool& added, std::string& error) const;

    std::filesystem::path root_;
};

}  // namespace kestrune::editor
