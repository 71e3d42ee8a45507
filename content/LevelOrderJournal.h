// The level order on disk changes in steps that a kill can cut anywhere; a journal file in the
// levels folder names the part that was reached, and whoever opens the levels next (the reorder
// command, the order tool's scene, the game's catalogue loader) finishes or undoes it first.
//
// A reorder of <levels>/Images and <levels>/Infos:
//   1. the journal says "staging"; the new set is written into Images.reorder-new and
//      Infos.reorder-new. Cut here, the reorder is rolled back: the staging folders go and the
//      old order stays.
//   2. the journal says "swapping", written only once the new set is whole and on disk: from
//      here on the new order wins. For each folder X, X becomes X.reorder-old and
//      X.reorder-new becomes X; then the old folders go, then the journal. Cut anywhere here,
//      the reorder is rolled forward: each rename is made only where the folders show it still
//      is to be made, so a second cut during recovery is recovered the same way.
// Whoever changes the folders holds the levels folder's lock (engine::FileLock on the folder).
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <system_error>
#include <vector>

namespace kestrune {

class LevelOrderJournal {
public:
    static constexpr const char* kFileName = "reorder-journal.json";
    static constexpr const char* kNewSuffix = ".reorder-new";
    static constexpr const char* kOldSuffix = ".reorder-old";

    // The renames of a swap, replaceable so a test can make one fail.
    using RenameFunction =
        std::function<void(const std::filesystem::path& from, const std::filesystem::path& to, std::error_code& ec)>;
    // Told the name of each step once it is done ("renamed Images to Images.reorder-old"), so a
    // test can stop the process right there.
    using StepHook = std::function<void(const std::string& step)>;

    struct Recovery {
        enum class Outcome { Nothing, RolledBack, RolledForward };
        Outcome outcome = Outcome::Nothing;
        std::string error;  // the journal stays when recovering failed; the folders are left as they are
        [[nodiscard]] bool ok() const { return error.empty(); }
        // What was done, for the log and the tools' output (empty for Nothing).
        [[nodiscard]] std::string Describe(const std::filesystem::path& levelsDir) const;
    };

    // "Assets/_Kestrune/Levels" under a content root.
    [[nodiscard]] static std::filesystem::path LevelsFolder(const std::filesystem::path& contentRoot);
    // The folders a reorder swaps: Images and Infos.
    [[nodiscard]] static std::vector<std::string> SwappedFolders();
    [[nodiscard]] static std::filesystem::path WithSuffix(const std::filesystem::path& folder, const char* suffix);

    // Finishes or undoes an interrupted reorder; the caller holds the levels folder's lock.
    [[nodiscard]] static Recovery Recover(const std::filesystem::path& levelsDir, const RenameFunction& rename = {},
                                          const StepHook& hook = {});
    // For readers of the levels: without a journal nothing happens (and nothing is locked);
    // with one, the folder's lock is taken for the recovery. A reorder running in another
    // process is an error here; the caller reads the levels as they stand.
    [[nodiscard]] static Recovery RecoverBeforeReading(const std::filesystem::path& levelsDir);

    // Step 1: the journal says "staging". False with `error` when it cannot be written.
    static bool BeginStaging(const std::filesystem::path& levelsDir, std::string& error);
    // Undoes a staging that failed: the staging folders and the journal go.
    static void AbandonStaging(const std::filesystem::path& levelsDir);
    // Step 2 on a whole new set: the journal says "swapping", the folders are swapped and the
    // old ones removed. A rename that fails is undone, with the staging folders removed, and the
    // old order is kept (`error` says so); when even that fails the journal stays, so the next
    // reader rolls the reorder forward.
    static bool Swap(const std::filesystem::path& levelsDir, const RenameFunction& rename, const StepHook& hook,
                     std::string& error);
};

}  // namespace kestrune
