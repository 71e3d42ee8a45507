// The player data: everything the game remembers about the player (chapter progress, the level
// to play, help-item stocks, tutorial flags, sound switches, language, win score, daily
// counters, comfort switches) in one record shared by every scene through DataManager::Instance().
//
// It is loaded on the first use of Instance() in a run and stored as one JSON document under the
// settings key "Data" (see DataDocument). Every change a player would mind losing (a level won or
// lost, a help item used or earned, a setting switched) is stored right after the frame in which
// it happened is presented, at most once a frame: a hook after the present compares the record
// with the one last stored and, when they differ or MarkDirty() asked for it, hands a copy to
// its writer (DataSaveWriter), whose thread builds the document and writes the file: no frame
// builds JSON or waits on the disk for it. Save() itself (pause, quit, scene changes) writes at
// once, after whatever the writer held. The application shell
// also saves when the game goes to the background, on quit and at scene changes.
//
// A stored document that cannot be read is never dropped: its text moves to "Data.corrupt" (or
// "Data.corrupt.2", ... when that is taken), an error is logged, and the game starts as on a
// first start.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/ChapterData.h"
#include "data/DateTime.h"

namespace kestrune {

class DataManager {
public:
    static constexpr const char* dataKey = "Data";
    static constexpr const char* corruptKey = "Data.corrupt";
    static constexpr std::int32_t kPowerUpItemLimit = 999;
    static constexpr std::int32_t kFirstStartItemCount = 4;

    // A fresh record: only `firstTime` says it still lacks the first-start values.
    DataManager() = default;

    // The record of this run; the first call loads it. Should the catalogue arrive after that,
    // a later call adds the records of its chapters.
    [[nodiscard]] static DataManager& Instance();
    // Writes the current record under "Data" and asks the store to make it durable. Returns
    // false when the store could not (it logs why); the record in memory is kept either way.
    static bool Save();
    // Asks for the record to be stored after this frame's present (once, however often it is
    // called in the frame). Changes are also found without it, by comparison with the record
    // last stored; call it after changing the record in place where that matters. With no
    // engine running, the record waits for the next Save().
    static void MarkDirty();
    // What the frame hook runs: stores the record when MarkDirty() was called or it differs from
    // the one last stored. A failed save is not retried until the record changes again.
    static void SaveIfChanged();

    // One more start of the play scene (replays and tutorial maps included); the count stops at
    // the largest 32-bit value rather than wrapping.
    void CountPlayStart();
    // A fresh record (only `firstTime` set) becomes the current one and is saved at once. The
    // record in memory then gets the first-start values, as at a start, so a game that goes on
    // running after a clear-save never reads an empty chapter list; they are stored by the next
    // Save().
    static void ResetToDefault();

    // Drops the record held in memory without saving; the next Instance() loads again from the
    // settings store. For tests and tools that run several engines in one process.
    static void Unload();
    [[nodiscard]] static bool IsLoaded() { return current_ != nullptr; }

    // Caps the three help-item stocks at 999.
    void CheckPowerUpItemLimit999();

    // The progress record of chapter number `chapter`; null when the list has no such entry.
    [[nodiscard]] ChapterData* GetChapterData(std::int32_t chapter);
    [[nodiscard]] const ChapterData* GetChapterData(std::int32_t chapter) const;

    bool operator==(const DataManager&) const = default;

    // Fields in stored order.
    bool firstTime = true;
    std::optional<std::string> currentLanguageCode;        // null until the first start
    std::optional<std::vector<ChapterData>> chapterDatas;  // null until the first start
    std::int32_t chapterPlaying = 0;
    std::int32_t levelPlaying = 0;
    std::int32_t playCount = 0;
    bool musicOn = false;
    bool sfxOn = false;
    bool showedTutorial1 = false;
    bool showedTutorial2 = false;
    bool finishTutorialMap2 = false;
    std::int32_t undoCount = 0;
    std::int32_t hintCount = 0;
    std::int32_t shuffleCount = 0;
    DateTime lastDayShowAddTilePrompt;
    std::int32_t showAddTilePromptCount = 0;
    DateTime lastDayShowLumadelBanner;
    std::int32_t showLumadelBannerCount = 0;
    std::int32_t currentTotalScore = 0;
    // The comfort switches of the settings; a record from before them reads both as off.
    bool reducedMotion = false;
    bool largerText = false;

private:
    static void Init();
    // Reads the stored document into the current record; an unreadable one is kept aside.
    static void Load();
    // A fresh record becomes current and is stored.
    static void StoreFresh();
    static void KeepUnreadable(const std::string& text, const std::string& why);
    // Hooks SaveIfChanged into the running engine's frame, once per engine.
    static void InstallFrameHook();
    // The progress repair needs the catalogue's level counts; when the record was loaded before
    // the catalogue was, it runs once the catalogue is there.
    static void CatchUpWithCatalogue();
    // What every load ends with: first-start values when still missing, a record for every
    // catalogue chapter, then the progress repair.
    void Prepare();
    void ApplyFirstStartValues();
    void CompleteChapterList();
    void RepairProgress();

    // The one record of the run (the singleton's instance).
    static inline std::unique_ptr<DataManager> current_;
    // The record as last stored (or last tried to be stored), for the per-frame comparison.
    static inline std::unique_ptr<DataManager> stored_;
    static inline bool dirty_ = false;
    static inline bool repairedWithCatalogue_ = false;
};

}  // namespace kestrune
