// DataManager: loading on first use, first-start values, the progress repair and saving.
#include "data/DataManager.h"

#include <algorithm>
#include <utility>

#include "content/GameInformation.h"
#include "data/DataDocument.h"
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

// The settings store keeps ints, floats and strings; the document is always a string. Anything
// else under the key is returned as its text so it can be kept, never read as "{}".
std::optional<std::string> StoredText(const engine::SettingsStore& settings, const std::string& key) {
    static constexpr const char* kProbeA = "\x01 no string A";
    static constexpr const char* kProbeB = "\x01 no string B";
    std::string text = settings.GetString(key, kProbeA);
    if (text != kProbeA || settings.GetString(key, kProbeB) != kProbeB) return text;
    return std::nullopt;
}

std::string NumberText(const engine::SettingsStore& settings, const std::string& key) {
    float f = settings.GetFloat(key);
    int i = settings.GetInt(key);
    return static_cast<float>(i) == f ? std::to_string(i) : fmt::format("{}", f);
}

}  // namespace

DataManager& DataManager::Instance() {
    if (!current_) {
        Init();
    } else if (const GameInformation* catalogue = engine::PersistentSingleton<GameInformation>::Peek();
               catalogue && current_->chapterDatas && catalogue->chapterInfos.size() > current_->chapterDatas->size()) {
        // Loaded before the catalogue was (a bootstrap order, a tool): the screens index the
        // list by chapter number, so the missing records are made as soon as it is known.
        current_->CompleteChapterList();
    }
    return *current_;
}

void DataManager::Unload() { current_.reset(); }

bool DataManager::Save() {
    engine::SettingsStore& settings = engine::Platform::Settings();
    settings.SetString(dataKey, DataDocument::Write(Instance()));
    return settings.Save();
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
    Load();
    current_->Prepare();
}

void DataManager::Load() {
    engine::SettingsStore& settings = engine::Platform::Settings();
    if (!settings.HasKey(dataKey)) {
        StoreFresh();
        return;
    }
    std::optional<std::string> text = StoredText(settings, dataKey);
    if (!text) {
        KeepUnreadable(NumberText(settings, dataKey), "it is a number, not a document");
        return;
    }
    DataDocument::ReadResult read = DataDocument::Read(*text);
    if (!read.record) {
        KeepUnreadable(*text, read.error);
        return;
    }
    current_ = std::make_unique<DataManager>(std::move(*read.record));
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
        record.unlockedLevel = record.clearLevel + 1;
        if (record.unlockedLevel > *count - 1) record.unlockedLevel = *count - 1;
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
