/*
 * Renumbers the levels on disk by building a complete second set of folders and swapping it in.
 * ApplyLevelOrder takes the folder lock, lets the journal settle any earlier run, scans the levels
 * and checks the order against them, and only then stages: unnumbered files are copied as they
 * are, images are copied under their new numbers and records are rewritten. The journal is told of
 * the staging before the first staged file and does the swap after the last. ScanNumberedLevels
 * and ParseOrder only read; RecoverLevelOrder runs the settling step alone.
 */
#include "tools/editor/LevelOrder.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <regex>
#include <set>
#include <sstream>

#include <fmt/format.h>

#include <nlohmann/json.hpp>

#include "content/ContentFiles.h"
#include "content/GameInformation.h"
#include "engine/core/Files.h"
#include "engine/platform/FileLock.h"

namespace kestrune::editor {

namespace fs = std::filesystem;

namespace {

const char* const kNewSuffix = LevelOrderJournal::kNewSuffix;
const char* const kOldSuffix = LevelOrderJournal::kOldSuffix;

std::string ImageName(int n) { return fmt::format("Level{}Shape.png", n); }
std::string RecordName(int n) { return fmt::format("LevelInfo{}.asset", n); }
std::string ImageAssetPath(int n) { return fmt::format(GameInformation::levelImagePathFormat, n); }

fs::path WithSuffix(const fs::path& dir, const char* suffix) { return LevelOrderJournal::WithSuffix(dir, suffix); }

// Numbered level images directly in `images`: number -> path.
std::map<int, fs::path> NumberedImages(const fs::path& images, std::error_code& ec) {
    // The pattern must match the whole name, so "Level07Shape.png" is not a numbered level. Six
    // digits at most keep std::stoi within int. The map sorts by number, which ScanNumberedLevels
    // needs, since a folder is listed in no particular order.
    static const std::regex pattern("Level([1-9][0-9]{0,5})Shape\\.png");
    std::map<int, fs::path> found;
    for (const fs::directory_entry& e : fs::directory_iterator(images, ec)) {
        std::smatch m;
        const std::string name = e.path().filename().string();
        if (std::regex_match(name, m, pattern)) found[std::stoi(m[1].str())] = e.path();
    }
    return found;
}

// The record with its new number: "index" and a "levelImage" that named the old standard image.
bool RewriteRecord(const fs::path& from, int oldNumber, int newNumber, std::string& out, std::string& error) {
    std::string text;
    if (!ContentFiles::ReadText(from, text, &error)) {
        error = from.string() + ": " + error;
        return false;
    }
    // With exceptions off, broken JSON gives a discarded value, which is not an object, so the
    // check below catches both cases. The ordered type keeps the record's keys in their order when
    // it is written back.
    nlohmann::ordered_json j = nlohmann::ordered_json::parse(text, nullptr, false);
    if (!j.is_object()) {
        error = from.string() + ": not a JSON object";
        return false;
    }
    if (j.contains("index")) j["index"] = newNumber;
    // A record that names some other picture keeps it; only the path made from its old number
    // follows the move.
    if (j.contains("levelImage") && j["levelImage"].is_string() &&
        j["levelImage"].get<std::string>() == ImageAssetPath(oldNumber))
        j["levelImage"] = ImageAssetPath(newNumber);
    out = j.dump(2) + "\n";
    return true;
}

// Copies a file through the one writer, so the copy is on disk before the journal says "swapping".
bool CopyFile(const fs::path& from, const fs::path& to, std::string& error) {
    std::string bytes;
    const engine::FileReadResult read = engine::ReadRegularFile(from, bytes);
    if (!read.ok()) {
        error = fmt::format("{}: cannot copy: {}", from.string(), read.error);
        return false;
    }
    // The staging folder is synced once, before the journal says "swapping".
    return engine::WriteFileAtomically(to, bytes, &error, {.syncFolder = false});
}

// Copies everything but the paths in `skip`, going down into subfolders. The skip set applies to
// the top level only; nested calls pass an empty one, so a file in a subfolder is copied even if
// it is named like a level.
bool CopyOthers(const fs::path& from, const fs::path& to, const std::set<fs::path>& skip, std::string& error) {
    std::error_code ec;
    for (const fs::directory_entry& e : fs::directory_iterator(from, ec)) {
        if (skip.count(e.path())) continue;
        if (e.is_directory(ec)) {
            fs::create_directory(to / e.path().filename(), ec);
            if (ec || !CopyOthers(e.path(), to / e.path().filename(), {}, error)) {
                // ec is set here only when the folder could not be created; a nested call that
                // failed has already put its own message in `error`.
                if (ec) error = fmt::format("{}: cannot copy: {}", e.path().string(), ec.message());
                return false;
            }
            (void)engine::SyncFolder(to / e.path().filename());  // the swap syncs only the top folders
        } else if (!CopyFile(e.path(), to / e.path().filename(), error)) {
            return false;
        }
    }
    // A folder that cannot be opened makes a loop without passes, so this check keeps it from
    // looking like an empty one and its files from being left out of the new set.
    if (ec) error = fmt::format("{}: cannot list: {}", from.string(), ec.message());
    return !ec;
}

}  // namespace

LevelSetScan ScanNumberedLevels(const fs::path& levelsDir) {
    LevelSetScan scan;
    const fs::path images = levelsDir / "Images", infos = levelsDir / "Infos";
    std::error_code ec;
    const std::map<int, fs::path> found = NumberedImages(images, ec);
    if (ec) {
        scan.problems.push_back(fmt::format("{}: cannot list the level images: {}", images.string(), ec.message()));
        return scan;
    }
    // The numbers come in ascending order, so the first mismatch is the first gap: images 1, 2 and
    // 4 report level 3 as missing and leave levels 1 and 2 in the list. Hence levels[k - 1] is
    // always level k, which ApplyLevelOrder uses to index. No images at all gives an empty list
    // without a problem.
    int expected = 1;
    for (const auto& [number, image] : found) {
        if (number != expected) {
            scan.problems.push_back(fmt::format("{}: level {} is missing, so the levels are not numbered 1 to {}",
                                                images.string(), expected, found.rbegin()->first));
            break;
        }
        ++expected;
        NumberedLevel level{number, image, infos / RecordName(number)};
        // A missing record does not end the scan, so one run reports every such level up to the
        // first gap.
        if (!fs::is_regular_file(level.record))
            scan.problems.push_back(
                fmt::format("{}: the record of level {} is missing", level.record.string(), number));
        scan.levels.push_back(std::move(level));
    }
    return scan;
}

// Checks the form only; range and duplicates are left to ApplyLevelOrder, which knows how many
// levels there are. On a bad part, `order` keeps the numbers read before it.
bool ParseOrder(const std::string& text, std::vector<int>& order, std::string* error) {
    order.clear();
    std::stringstream in(text);
    std::string part;
    while (std::getline(in, part, ',')) {
        int v = 0;
        const char* b = part.data();
        const char* e = part.data() + part.size();
        while (b < e && *b == ' ') ++b;
        while (e > b && e[-1] == ' ') --e;
        const auto r = std::from_chars(b, e, v);
        // The number must fill the whole trimmed part: "3x" stops early, "1,,2" has an empty part,
        // and a value too large for int sets r.ec.
        if (b == e || r.ec != std::errc{} || r.ptr != e) {
            if (error) *error = fmt::format("\"{}\" is not a level number", part);
            return false;
        }
        order.push_back(v);
    }
    if (order.empty() && error) *error = "the order is empty";
    return !order.empty();
}

ReorderResult RecoverLevelOrder(const fs::path& levelsDir) {
    ReorderResult result;
    const engine::FileLock lock = engine::FileLock::TryLock(levelsDir);
    if (lock.status() == engine::FileLock::Status::Busy) {
        result.error = fmt::format("{}: another level reorder is running on these levels; try again once it is done",
                                   levelsDir.string());
        return result;
    }
    // A lock that cannot be had for another reason than a running reorder matters only when a
    // journal is there to act on; without one, looking at the levels stays possible.
    if (!lock.held() && fs::exists(levelsDir / LevelOrderJournal::kFileName)) {
        result.error = fmt::format("{}: the folder {}", levelsDir.string(), lock.problem());
        return result;
    }
    const LevelOrderJournal::Recovery recovery = LevelOrderJournal::Recover(levelsDir);
    result.error = recovery.error;
    result.recovered = recovery.Describe(levelsDir);
    return result;
}

ReorderResult ApplyLevelOrder(const fs::path& levelsDir, const std::vector<int>& order, const ReorderHooks& hooks) {
    ReorderResult result;
    // Held until the function returns, so the recovery, the scan, the staging and the swap all see
    // the same levels. Unlike the recovery alone, this needs the lock in every case, because it
    // writes.
    const engine::FileLock lock = engine::FileLock::TryLock(levelsDir);
    if (!lock.held()) {
        result.error = lock.status() == engine::FileLock::Status::Busy
                           ? fmt::format(
                                 "{}: another level reorder is running on these levels; try again once it "
                                 "is done",
                                 levelsDir.string())
                           : fmt::format("{}: the folder {}", levelsDir.string(), lock.problem());
        return result;
    }
    // The hooks go to the recovery as well as to the swap.
    const LevelOrderJournal::Recovery recovery = LevelOrderJournal::Recover(levelsDir, hooks.rename, hooks.afterStep);
    result.recovered = recovery.Describe(levelsDir);
    if (!recovery.ok()) {
        result.error = recovery.error;
        return result;
    }
    if (!result.recovered.empty()) {
        // The order was chosen for the levels as they stood before; now they stand otherwise.
        result.error = result.recovered +
                       "; the order given was not applied, as it was meant for the levels as they stood before: look "
                       "at them and run the reorder again";
        return result;
    }
    const LevelSetScan scan = ScanNumberedLevels(levelsDir);
    if (!scan.ok()) {
        result.error = scan.problems.front();
        for (size_t i = 1; i < scan.problems.size(); ++i) result.error += "; " + scan.problems[i];
        return result;
    }
    const int n = static_cast<int>(scan.levels.size());
    {
        // Sorting and comparing with 1..n proves a permutation: for three levels {3, 1, 2} passes,
        // while {1, 1, 3}, {1, 2} and {0, 1, 2} do not. The indexing by order[i] - 1 further down
        // relies on this.
        std::vector<int> sorted = order;
        std::sort(sorted.begin(), sorted.end());
        std::vector<int> expected(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) expected[static_cast<size_t>(i)] = i + 1;
        if (sorted != expected) {
            result.error =
                fmt::format("the order must name every level 1 to {} exactly once ({} given)", n, order.size());
            return result;
        }
    }
    bool identity = true;
    for (int i = 0; i < n; ++i) identity = identity && order[static_cast<size_t>(i)] == i + 1;
    // An order that changes nothing succeeds here, before the journal or any folder is touched.
    // This also covers a folder without levels and an empty order.
    if (identity) return result;

    const fs::path images = levelsDir / "Images", infos = levelsDir / "Infos";
    const fs::path imagesNew = WithSuffix(images, kNewSuffix), infosNew = WithSuffix(infos, kNewSuffix);
    const fs::path imagesOld = WithSuffix(images, kOldSuffix), infosOld = WithSuffix(infos, kOldSuffix);
    std::error_code ec;
    if (fs::exists(imagesOld) || fs::exists(infosOld)) {
        // Left by a run without a journal (an older tool): nothing says which order it holds.
        result.error = fmt::format(
            "{}: a folder of an earlier reorder that did not finish is still there; check it and "
            "remove it first",
            fs::exists(imagesOld) ? imagesOld.string() : infosOld.string());
        return result;
    }
    auto removeNew = [&] {
        std::error_code ignored;
        fs::remove_all(imagesNew, ignored);
        fs::remove_all(infosNew, ignored);
    };
    removeNew();  // what an interrupted staging of an older tool left

    // 1. The new set beside the old, under the journal's "staging".
    std::set<fs::path> numberedImages, numberedRecords;
    // The numbered files are written under their new numbers by the loops in `stage`, so
    // CopyOthers leaves them out.
    for (const NumberedLevel& l : scan.levels) {
        numberedImages.insert(l.image);
        numberedRecords.insert(l.record);
    }
    auto tell = [&](const std::string& step) {
        // The hook is optional, and calling an empty std::function would throw.
        if (hooks.afterStep) hooks.afterStep(step);
    };
    auto stage = [&]() -> bool {
        // create_directory also returns false for a folder that exists, so leftovers that
        // removeNew could not delete stop the staging instead of mixing with the new set.
        if (!fs::create_directory(imagesNew, ec) || !fs::create_directory(infosNew, ec)) {
            result.error = fmt::format("{}: cannot create the staging folders: {}", levelsDir.string(), ec.message());
            return false;
        }
        if (!CopyOthers(images, imagesNew, numberedImages, result.error)) return false;
        if (!CopyOthers(infos, infosNew, numberedRecords, result.error)) return false;
        for (int i = 0; i < n; ++i) {
            // With the order {3, 1, 2}, the new level 1 comes from levels[2], which is old level
            // 3; new 2 comes from old 1 and new 3 from old 2.
            const NumberedLevel& from = scan.levels[static_cast<size_t>(order[static_cast<size_t>(i)] - 1)];
            if (!CopyFile(from.image, imagesNew / ImageName(i + 1), result.error)) return false;
        }
        tell("staged the level images");
        for (int i = 0; i < n; ++i) {
            const NumberedLevel& from = scan.levels[static_cast<size_t>(order[static_cast<size_t>(i)] - 1)];
            std::string text, error;
            // Records cannot be copied byte for byte like the images, as they hold their own
            // number.
            if (!RewriteRecord(from.record, from.number, i + 1, text, error) ||
                !engine::WriteFileAtomically(infosNew / RecordName(i + 1), text, &error, {.syncFolder = false})) {
                result.error = error;
                return false;
            }
        }
        tell("staged the level records");
        return true;
    };
    std::string error;
    // The journal entry has to come before the staging folders, so that a run stopped while
    // filling them can be recognised by the next one.
    if (!LevelOrderJournal::BeginStaging(levelsDir, error)) {
        result.error = error;
        return result;
    }
    tell("the journal says staging");
    // Up to here only the new folders have been filled; Images and Infos are still as they were,
    // so giving up loses no level.
    if (!stage()) {
        LevelOrderJournal::AbandonStaging(levelsDir);
        return result;
    }

    // 2. The swap; from the journal's "swapping" on, the new order wins.
    if (!LevelOrderJournal::Swap(levelsDir, hooks.rename, hooks.afterStep, result.error)) return result;
    return result;
}

}  // namespace kestrune::editor
