// The level order's journal and its recovery (see LevelOrderJournal.h).
#include "content/LevelOrderJournal.h"

#include <fmt/format.h>

#include <nlohmann/json.hpp>

#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/platform/FileLock.h"

namespace kestrune {

namespace fs = std::filesystem;

namespace {

// These words are stored in the journal and decide how Recover goes on: "staging" is undone,
// "swapping" is finished. If one changes, Recover rejects a journal already on disk that holds the
// old word.
const char* const kStaging = "staging";
const char* const kSwapping = "swapping";

// Stands in when a caller passes an empty rename function. The error_code form reports a failed
// rename through `ec` instead of throwing, which the undo in Swap depends on.
void PlainRename(const fs::path& from, const fs::path& to, std::error_code& ec) { fs::rename(from, to, ec); }

// Looks at the entry itself without following links, so a link whose target is gone still counts
// as there.
bool Exists(const fs::path& p) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(p, ec));
}

// The write is atomic because "swapping" replaces "staging" in the same file: a cut must leave one
// whole step or the other, as Recover refuses a torn journal.
bool WriteJournal(const fs::path& levelsDir, const char* step, std::string& error) {
    const nlohmann::ordered_json j{
        {"step", step},
        {"about", "a level reorder in progress; the reorder command, the order tool and the game finish it"}};
    return engine::WriteFileAtomically(levelsDir / LevelOrderJournal::kFileName, j.dump(2) + "\n", &error);
}

// An empty hook is allowed; AbandonStaging passes one. Steps are reported after they succeed, so
// the hook sees the folders as a cut at that point would leave them.
void Tell(const LevelOrderJournal::StepHook& hook, const std::string& step) {
    if (hook) hook(step);
}

std::string Name(const fs::path& p) { return p.filename().string(); }

// The journal goes last: until then a reader finishes the reorder again.
bool RemoveJournal(const fs::path& levelsDir, const LevelOrderJournal::StepHook& hook, std::string& error) {
    // Removing a file that is already gone sets no error, so this can be repeated.
    std::error_code ec;
    fs::remove(levelsDir / LevelOrderJournal::kFileName, ec);
    if (ec) {
        error =
            fmt::format("{}: cannot remove it: {}", (levelsDir / LevelOrderJournal::kFileName).string(), ec.message());
        return false;
    }
    (void)engine::SyncFolder(levelsDir);
    Tell(hook, "removed the journal");
    return true;
}

// Step 2 from wherever it was cut. Each folder is moved on only as far as what is there shows.
bool RollForward(const fs::path& levelsDir, const LevelOrderJournal::RenameFunction& rename,
                 const LevelOrderJournal::StepHook& hook, std::string& error) {
    for (const std::string& name : LevelOrderJournal::SwappedFolders()) {
        const fs::path current = levelsDir / name;
        const fs::path fresh = LevelOrderJournal::WithSuffix(current, LevelOrderJournal::kNewSuffix);
        const fs::path old = LevelOrderJournal::WithSuffix(current, LevelOrderJournal::kOldSuffix);
        // These three flags are the only record of progress within a folder. Fresh and current
        // without old: nothing moved yet, so both renames run. Fresh and old without current: cut
        // between the renames, so only the second runs. Current without fresh: already swapped.
        bool hasCurrent = Exists(current), hasFresh = Exists(fresh), hasOld = Exists(old);
        std::error_code ec;
        if (hasFresh && hasCurrent && !hasOld) {
            rename(current, old, ec);
            if (ec) {
                error = fmt::format("{}: cannot rename to {}: {}", current.string(), Name(old), ec.message());
                return false;
            }
            Tell(hook, fmt::format("renamed {} to {}", name, Name(old)));
            // The flags are updated by hand so that the next condition holds and the second rename
            // follows in the same pass.
            hasCurrent = false;
            hasOld = true;
        }
        if (hasFresh && !hasCurrent && hasOld) {
            rename(fresh, current, ec);
            if (ec) {
                error = fmt::format("{}: cannot rename to {}: {}", fresh.string(), name, ec.message());
                return false;
            }
            Tell(hook, fmt::format("renamed {} to {}", Name(fresh), name));
            hasFresh = false;
            hasCurrent = true;
        }
        // Whether the old folder is still there does not matter here: a run cut during the
        // clean-up below may have removed it already.
        if (!hasFresh && hasCurrent) continue;
        auto there = [](bool b) { return b ? "there" : "missing"; };
        error = fmt::format(
            "{}: cannot finish the reorder: {} is {}, {} is {}, {} is {}; nothing was changed, so look at the "
            "folders and remove {} once the levels are whole",
            levelsDir.string(), name, there(hasCurrent), Name(fresh), there(hasFresh), Name(old), there(hasOld),
            LevelOrderJournal::kFileName);
        return false;
    }
    (void)engine::SyncFolder(levelsDir);
    // Old folders go in a second loop, once each folder has its new set in place. Until then Swap
    // may still need them to restore the old order.
    for (const std::string& name : LevelOrderJournal::SwappedFolders()) {
        const fs::path old = LevelOrderJournal::WithSuffix(levelsDir / name, LevelOrderJournal::kOldSuffix);
        std::error_code ec;
        fs::remove_all(old, ec);
        if (ec) {
            // The new order is in place; the journal stays so the next reader removes it.
            engine::Log::Warning("{}: the new level order is in place, but this folder could not be removed yet: {}",
                                 old.string(), ec.message());
            return true;
        }
        Tell(hook, "removed " + Name(old));
    }
    // A journal that stays is harmless to the order: the next Recover finds no fresh folders,
    // renames nothing and only repeats the clean-up.
    std::string ignored;
    if (!RemoveJournal(levelsDir, hook, ignored)) engine::Log::Warning("{}", ignored);
    return true;
}

// Step 1 undone: the old folders were never touched.
bool RollBack(const fs::path& levelsDir, const LevelOrderJournal::StepHook& hook, std::string& error) {
    // All folders are checked before anything is deleted. An old folder, or a missing current one,
    // means renaming has begun, and the fresh folder may then hold the set that is needed.
    for (const std::string& name : LevelOrderJournal::SwappedFolders()) {
        const fs::path old = LevelOrderJournal::WithSuffix(levelsDir / name, LevelOrderJournal::kOldSuffix);
        if (Exists(old) || !Exists(levelsDir / name)) {
            error = fmt::format(
                "{}: cannot undo the reorder: {} is {} and {} is {}; nothing was changed, so look at the folders and "
                "remove {} once the levels are whole",
                levelsDir.string(), name, Exists(levelsDir / name) ? "there" : "missing", Name(old),
                Exists(old) ? "there" : "missing", LevelOrderJournal::kFileName);
            return false;
        }
    }
    for (const std::string& name : LevelOrderJournal::SwappedFolders()) {
        const fs::path fresh = LevelOrderJournal::WithSuffix(levelsDir / name, LevelOrderJournal::kNewSuffix);
        std::error_code ec;
        // A fresh folder that was never created is no error, so this works however early staging
        // was cut.
        fs::remove_all(fresh, ec);
        if (ec) {
            error = fmt::format("{}: cannot remove it: {}", fresh.string(), ec.message());
            return false;
        }
        Tell(hook, "removed " + Name(fresh));
    }
    return RemoveJournal(levelsDir, hook, error);
}

}  // namespace

// Recover sets an outcome only on success and reports failures in `error`, so callers must check
// that separately.
std::string LevelOrderJournal::Recovery::Describe(const fs::path& levelsDir) const {
    switch (outcome) {
        case Outcome::RolledBack:
            return fmt::format("{}: an interrupted level reorder was undone; the levels keep their old order",
                               levelsDir.string());
        case Outcome::RolledForward:
            return fmt::format("{}: an interrupted level reorder was finished; the levels are in its new order",
                               levelsDir.string());
        case Outcome::Nothing: break;
    }
    return {};
}

fs::path LevelOrderJournal::LevelsFolder(const fs::path& contentRoot) {
    return contentRoot / "Assets/_Kestrune/Levels";
}

// Folders are swapped in this order and put back in reverse by Swap.
std::vector<std::string> LevelOrderJournal::SwappedFolders() { return {"Images", "Infos"}; }

// The result is a sibling in the same parent folder, so the swap renames within one directory.
fs::path LevelOrderJournal::WithSuffix(const fs::path& folder, const char* suffix) {
    return folder.parent_path() / (folder.filename().string() + suffix);
}

// Takes no lock itself; RecoverBeforeReading holds one around the call. A missing journal means
// there is nothing to do.
LevelOrderJournal::Recovery LevelOrderJournal::Recover(const fs::path& levelsDir, const RenameFunction& rename,
                                                       const StepHook& hook) {
    Recovery r;
    const fs::path file = levelsDir / kFileName;
    std::string text;
    const engine::FileReadResult read = engine::ReadRegularFile(file, text, 64 * 1024);
    if (read.status == engine::FileReadStatus::Missing) return r;
    // Parsing does not throw: bad JSON gives a discarded value and an unreadable file a null one.
    // Neither is an object, so `step` stays empty and the last branch reports it.
    const nlohmann::json j = read.ok() ? nlohmann::json::parse(text, nullptr, false) : nlohmann::json();
    const std::string step =
        j.is_object() && j.contains("step") && j["step"].is_string() ? j["step"].get<std::string>() : std::string();
    if (step == kStaging) {
        if (RollBack(levelsDir, hook, r.error)) r.outcome = Recovery::Outcome::RolledBack;
    } else if (step == kSwapping) {
        if (RollForward(levelsDir, rename ? rename : PlainRename, hook, r.error))
            r.outcome = Recovery::Outcome::RolledForward;
    } else {
        r.error = fmt::format(
            "{}: {}; it should name the step a level reorder reached, so nothing was changed; look at the "
            "folders beside it and remove it once the levels are whole",
            file.string(), read.ok() ? "not a journal of ours" : read.error);
    }
    return r;
}

LevelOrderJournal::Recovery LevelOrderJournal::RecoverBeforeReading(const fs::path& levelsDir) {
    // Without a journal no lock is taken. If another process removes the journal before the lock
    // is gained, Recover reads again and finds it missing.
    if (!Exists(levelsDir / kFileName)) return {};
    const engine::FileLock lock = engine::FileLock::TryLock(levelsDir);
    if (!lock.held()) {
        Recovery r;
        r.error = lock.status() == engine::FileLock::Status::Busy
                      ? fmt::format(
                            "{}: a level reorder is running in another process; the levels are read as they "
                            "stand",
                            levelsDir.string())
                      : fmt::format("{}: the folder {}, so an interrupted level reorder cannot be finished",
                                    levelsDir.string(), lock.problem());
        return r;
    }
    return Recover(levelsDir);
}

// Must come before the first fresh folder is written; otherwise a cut would leave folders that no
// journal accounts for.
bool LevelOrderJournal::BeginStaging(const fs::path& levelsDir, std::string& error) {
    return WriteJournal(levelsDir, kStaging, error);
}

void LevelOrderJournal::AbandonStaging(const fs::path& levelsDir) {
    std::string error;
    if (!RollBack(levelsDir, {}, error)) engine::Log::Warning("{}", error);
}

// Expects BeginStaging to have run and both fresh folders to be complete. True means the new order
// is in place, though an old folder and the journal may remain.
bool LevelOrderJournal::Swap(const fs::path& levelsDir, const RenameFunction& rename, const StepHook& hook,
                             std::string& error) {
    // The new set was written without syncing its folders' names, one sync each instead.
    for (const std::string& name : SwappedFolders())
        if (!engine::SyncFolder(WithSuffix(levelsDir / name, kNewSuffix))) {
            error = fmt::format("{}: cannot sync it to disk", WithSuffix(levelsDir / name, kNewSuffix).string());
            AbandonStaging(levelsDir);
            error += "; the old order is kept";
            return false;
        }
    // The turning point: a process killed before this is undone by Recover, one killed after it is
    // finished. That is why the fresh folders are synced first.
    if (!WriteJournal(levelsDir, kSwapping, error)) {
        AbandonStaging(levelsDir);
        error += "; the old order is kept";
        return false;
    }
    Tell(hook, "the journal says swapping");
    if (RollForward(levelsDir, rename ? rename : PlainRename, hook, error)) return true;
    // A rename failed (not a kill): put back what was moved, so the old order stays.
    bool restored = true;
    const std::vector<std::string> folders = SwappedFolders();
    for (auto name = folders.rbegin(); name != folders.rend(); ++name) {
        const fs::path current = levelsDir / *name;
        const fs::path fresh = WithSuffix(current, kNewSuffix), old = WithSuffix(current, kOldSuffix);
        std::error_code ec;
        // Example: Images was swapped, then the second rename of Infos failed. Infos has no
        // current folder, so only its old one moves back. Images first returns its new set to the
        // fresh name, then takes its old one back. A folder without an old one is left alone.
        if (Exists(old) && Exists(current) && !Exists(fresh)) fs::rename(current, fresh, ec);
        if (!ec && Exists(old) && !Exists(current)) fs::rename(old, current, ec);
        restored = restored && !ec && !Exists(old);
    }
    // The journal still says "swapping" and the fresh folders are kept, so a later Recover can
    // roll forward.
    if (!restored) {
        error += "; the reorder is finished when the levels are next opened";
        return false;
    }
    // With the old folders back under their own names, RollBack's check passes and it can delete
    // the fresh ones and the journal.
    AbandonStaging(levelsDir);
    error += "; the old order is kept";
    return false;
}

}  // namespace kestrune
