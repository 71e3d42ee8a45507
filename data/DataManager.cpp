// DataManager: loading on first use, first-start values, the progress repair and saving.
#include "data/DataManager.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <utility>

#include "content/GameInformation.h"
#include "data/DataDocument.h"
#include "data/DataSaveWriter.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/PersistentSingleton.h"
#include "engine/platform/Platform.h"

namespace kestrune {
namespace {

// Level count of the catalogue chapter with this id; nothing when the chapter is unknown.
std::optional<std::int32_t> LevelCount(const ChapterData& record) {
    const ChapterInfo* chapter = record.info();
    if (!chapter) return std::nullopt;
    return static_cast<std::int32_t>(chapter->levelInfos.size());
}

size_t CatalogueChapterCount() {
    const GameInformation* catalogue = GameInformation::Instance();
    return catalogue ? catalogue->chapterInfos.size() : 0;
}

bool CatalogueKnown() {
    const GameInformation* catalogue = engine::PersistentSingleton<GameInformation>::Peek();
    return catalogue && !catalogue->chapterInfos.empty();
}

// Owned by the engine's frame hook, so it lives exactly as long as that engine (and its
// writer's thread ends before the engine's services go); its address as a service tells whether
// the running engine has the hook yet.
struct DataAutoSave {
    DataSaveWriter writer;
};

DataAutoSave* RunningAutoSave() {
    engine::Engine* e = engine::Engine::CurrentOrNull();
    return e ? e->GetService<DataAutoSave>() : nullptr;
}

// Waits for the running engine's writer, if it has one.
void FlushWriter() {
    if (DataAutoSave* autoSave = RunningAutoSave()) autoSave->writer.Flush();
}

}  // namespace

DataManager& DataManager::Instance() {
    if (!current_) Init();
    else CatchUpWithCatalogue();
    InstallFrameHook();
    return *current_;
}

void DataManager::CatchUpWithCatalogue() {
    const GameInformation* catalogue = engine::PersistentSingleton<GameInformation>::Peek();
    if (!catalogue || !current_->chapterDatas) return;
    if (catalogue->chapterInfos.size() > current_->chapterDatas->size()) {
        // Loaded before the catalogue was (a bootstrap order, a tool): the screens index the
        // list by chapter number, so the missing records are made as soon as it is known.
        current_->CompleteChapterList();
    }
    if (!repairedWithCatalogue_ && !catalogue->chapterInfos.empty()) {
        current_->RepairProgress();
        repairedWithCatalogue_ = true;
    }
}

void DataManager::InstallFrameHook() {
    engine::Engine* e = engine::Engine::CurrentOrNull();
    if (!e || e->GetService<DataAutoSave>()) return;
    auto owner = std::make_shared<DataAutoSave>();
    e->SetService<DataAutoSave>(owner.get());
    // After everything of the frame (input, updates, routines, tweens, scene changes) ran and
    // the frame is on screen; the document is built and the file written on the writer's thread.
    e->AddPhaseHook(engine::FramePhase::AfterPresent, [owner] { SaveIfChanged(); });
    e->AddPhaseHook(engine::FramePhase::Settle, [owner] { owner->writer.Flush(); });
}

void DataManager::Unload() {
    FlushWriter();
    current_.reset();
    stored_.reset();
    dirty_ = false;
    repairedWithCatalogue_ = false;
}

bool DataManager::Save() {
    // Whatever the writer still holds is older than this record: it goes first.
    FlushWriter();
    engine::SettingsStore& settings = engine::Platform::Settings();
    DataManager& record = Instance();
    // Into the record kept from the last save: its lists keep their room.
    if (stored_) *stored_ = record;
    else stored_ = std::make_unique<DataManager>(record);
    dirty_ = false;
    settings.SetString(dataKey, DataDocument::Write(record));
    return settings.Save();
}

void DataManager::MarkDirty() { dirty_ = true; }

void DataManager::SaveIfChanged() {
    if (!current_) return;
    if (!dirty_ && stored_ && *stored_ == *current_) return;
    engine::Engine* e = engine::Engine::CurrentOrNull();
    engine::SettingsStore* settings = e ? e->GetService<engine::SettingsStore>() : nullptr;
    if (!settings) return;
    DataAutoSave* autoSave = e->GetService<DataAutoSave>();
    if (!autoSave) {
        (void)Save();
        return;
    }
    // The frame only copies the record (into kept copies: no allocation); the writer's thread
    // builds the document and writes the file.
    if (stored_) *stored_ = *current_;
    else stored_ = std::make_unique<DataManager>(*current_);
    dirty_ = false;
    autoSave->writer.Post(*current_, *settings);
}

void DataManager::CountPlayStart() {
    if (playCount < std::numeric_limits<std::int32_t>::max()) ++playCount;
}

void DataManager::ResetToDefault() {
    StoreFresh();
    current_->Prepare();
}

void DataManager::StoreFresh() {
    current_ = std::make_unique<DataManager>();
    Save();
}

void DataManager::Init() {
    repairedWithCatalogue_ = CatalogueKnown();
    Load();
    current_->Prepare();
    // What is stored is what was loaded; the first-start values and the repair are stored by
    // the first frame's comparison.
    if (!stored_) stored_ = std::make_unique<DataManager>();
}

void DataManager::Load() {
    engine::SettingsStore& settings = engine::Platform::Settings();
    if (!settings.HasKey(dataKey)) {
        StoreFresh();
        return;
    }
    const engine::SettingsStore::ValueText stored = settings.DescribeValue(dataKey);
    if (stored.kind != "a string") {
        // Kept as it was written (an object, a list, 1e300, ...), never as "0" or "inf".
        KeepUnreadable(stored.json, "it is " + stored.kind + ", not a document");
        return;
    }
    const std::string text = settings.GetString(dataKey, "{}");
    DataDocument::ReadResult read = DataDocument::Read(text);
    if (!read.record) {
        KeepUnreadable(text, read.error);
        return;
    }
    current_ = std::make_unique<DataManager>(std::move(*read.record));
    stored_ = std::make_unique<DataManager>(*current_);
}

void DataManager::KeepUnreadable(const std::string& text, const std::string& why) {
    engine::SettingsStore& settings = engine::Platform::Settings();
    // An earlier unreadable document may still wait for someone to look at it; never cover it.
    std::string key = corruptKey;
    for (int n = 2; settings.HasKey(key); ++n) key = std::string(corruptKey) + "." + std::to_string(n);
    settings.SetString(key, text);
    engine::Log::Error(
        "The saved player data under \"{}\" cannot be read ({}). Its text is kept under \"{}\" and the game "
        "starts as on a first start.",
        dataKey, why, key);
    // Storing the fresh record also commits the kept text.
    StoreFresh();
}

void DataManager::Prepare() {
    if (firstTime) ApplyFirstStartValues();
    CompleteChapterList();
    RepairProgress();
}

void DataManager::ApplyFirstStartValues() {
    chapterDatas.emplace();
    size_t chapters = CatalogueChapterCount();
    for (size_t i = 0; i < chapters; ++i) chapterDatas->emplace_back(static_cast<std::int32_t>(i));
    currentLanguageCode = engine::Platform::Localize().CurrentLanguageCode();
    if (!chapterDatas->empty()) {
        (*chapterDatas)[0].unlocked = true;
        (*chapterDatas)[0].unlockedLevel = 0;
    }
    chapterPlaying = 0;
    levelPlaying = 0;
    playCount = 0;
    musicOn = true;
    sfxOn = true;
    showedTutorial1 = false;
    showedTutorial2 = false;
    finishTutorialMap2 = false;
    undoCount = kFirstStartItemCount;
    hintCount = kFirstStartItemCount;
    shuffleCount = kFirstStartItemCount;
    firstTime = false;
}

// The screens index the list by chapter number, so it must hold a record for every catalogue
// chapter, also when chapters were added after the first start (or the stored list is missing).
// A new chapter opens at once when the player has already won the last level before it, as the
// win would have opened it had the chapter existed then.
void DataManager::CompleteChapterList() {
    if (!chapterDatas) chapterDatas.emplace();
    std::vector<ChapterData>& list = *chapterDatas;
    // Chapter 0 always exists for the player, even while no catalogue is loaded.
    size_t wanted = std::max<size_t>(CatalogueChapterCount(), 1);
    size_t had = list.size();
    for (size_t i = had; i < wanted; ++i) {
        ChapterData record(static_cast<std::int32_t>(i));
        if (i == 0) {
            record.unlocked = true;  // as at a first start: the first chapter is always open
            record.unlockedLevel = 0;
        } else {
            const ChapterData& before = list[i - 1];
            std::optional<std::int32_t> count = LevelCount(before);
            if (before.unlocked && count && *count > 0 && before.clearLevel >= *count - 1) {
                record.unlocked = true;
                record.unlockedLevel = 0;
            }
        }
        list.push_back(record);
    }
    if (had > 0 && had < wanted)
        engine::Log::Info("Saved progress had {} chapter records; added records for chapters {} to {}", had, had,
                          wanted - 1);
}

void DataManager::RepairProgress() {
    for (ChapterData& record : *chapterDatas) {
        if (!record.unlocked || record.clearLevel < record.unlockedLevel) continue;
        std::optional<std::int32_t> count = LevelCount(record);
        if (!count) continue;  // a chapter the catalogue no longer has: nothing to measure against
        // In 64 bits: a stored clearLevel may be the largest 32-bit value.
        record.unlockedLevel = static_cast<std::int32_t>(
            std::min<std::int64_t>(std::int64_t{record.clearLevel} + 1, std::int64_t{*count} - 1));
    }
}

void DataManager::CheckPowerUpItemLimit999() {
    hintCount = std::min(kPowerUpItemLimit, hintCount);
    undoCount = std::min(kPowerUpItemLimit, undoCount);
    shuffleCount = std::min(kPowerUpItemLimit, shuffleCount);
}

ChapterData* DataManager::GetChapterData(std::int32_t chapter) {
    return const_cast<ChapterData*>(std::as_const(*this).GetChapterData(chapter));
}

const ChapterData* DataManager::GetChapterData(std::int32_t chapter) const {
    if (!chapterDatas || chapter < 0) return nullptr;
    const std::vector<ChapterData>& list = *chapterDatas;
    if (static_cast<size_t>(chapter) < list.size() && list[static_cast<size_t>(chapter)].id == chapter)
        return &list[static_cast<size_t>(chapter)];
    for (const ChapterData& record : list)
        if (record.id == chapter) return &record;
    return nullptr;
}

}  // namespace kestrune
