/*
 * Adds up frame time while the board is in play; a pick or match-three files the elapsed time into
 * its histogram and restarts that timer. Start sizes the histograms and loads the record before it
 * hooks the controller's callbacks, since those index the histograms directly. The win-screen
 * callback copies both histograms into the level's entry and saves the record.
 */
#include "gameplay/ThinkCounter.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/Platform.h"
#include "gameplay/GameController.h"

namespace kestrune {

// Tests from the last bucket down, so the first bound reached decides: 3.7 gives 3, 12 gives 10,
// and anything under 1 gives 0.
int ThinkCounter::Bucket(float seconds) {
    for (int i = kBuckets - 1; i > 0; --i)
        if (seconds >= static_cast<float>(i)) return i;
    return 0;
}

GameController* ThinkCounter::Controller() const {
    if (GameController* game = gameController.get()) return game;
    return engine().GetService<GameController>();
}

void ThinkCounter::Start() {
    pickTileThinkCounts.assign(kBuckets, 0);
    match3ThinkCounts.assign(kBuckets, 0);
    // A path set beforehand wins. When the settings store is not file-based, the path stays empty
    // and nothing is saved.
    if (keepInDataDirectory && recordFile.empty())
        if (auto* store = dynamic_cast<engine::JsonFileSettingsStore*>(&engine::Platform::Settings()))
            recordFile = store->file().parent_path() / ThinkCountRecord::kFileName;
    // A record supplied beforehand is used as it is, without loading the file.
    if (!thinkCountRecord) {
        thinkCountRecord = std::make_shared<ThinkCountRecord>();
        std::string error;
        if (!recordFile.empty() && !ThinkCountRecord::Load(recordFile, *thinkCountRecord, &error)) {
            engine::Log::Error("Think times are not recorded in this run: {}", error);
            recordUnreadable_ = true;
        }
    }
    if (GameController* game = Controller()) {
        game->onPickTile = {this, &ThinkCounter::OnPickTile};
        game->onMatch3 = {this, &ThinkCounter::OnMatch3};
        game->onWinScreenShow = {this, &ThinkCounter::OnWinScreenShow};
    }
}

void ThinkCounter::Update() {
    const GameController* game = Controller();
    if (!game || !game->playing()) return;
    const float dt = engine().time().deltaTime;
    pickTileTick += dt;
    match3Tick += dt;
}

void ThinkCounter::OnPickTile() {
    ++pickTileThinkCounts[static_cast<size_t>(Bucket(pickTileTick))];
    pickTileTick = 0;
}

void ThinkCounter::OnMatch3() {
    ++match3ThinkCounts[static_cast<size_t>(Bucket(match3Tick))];
    match3Tick = 0;
}

void ThinkCounter::OnWinScreenShow() {
    GameController* game = Controller();
    if (!thinkCountRecord || !game || !game->levelInfo()) return;
    auto& records = thinkCountRecord->levelRecords;
    if (!records) records.emplace();
    // A level with index 5 goes to entry 4; a shorter list is first padded with empty entries.
    const int n = game->levelInfo()->index - 1;
    if (n < 0) return;  // tutorial maps and levels without a number
    while (static_cast<int>(records->size()) <= n) records->emplace_back();
    (*records)[static_cast<size_t>(n)] = LevelThinkRecord(pickTileThinkCounts, match3ThinkCounts);
    // After a failed load the result still reaches the record in memory, but the file is left
    // alone.
    if (recordFile.empty() || recordUnreadable_) return;
    std::string error;
    if (!thinkCountRecord->Save(recordFile, &error)) engine::Log::Error("Think times not saved: {}", error);
}

ThinkCounter* ThinkCounter::AddToPlayScene(engine::Node* root, GameController* game) {
    auto* counter = root->AddChild("ThinkCounter")->AddComponent<ThinkCounter>();
    counter->gameController = game;
    counter->keepInDataDirectory = true;
    return counter;
}

}  // namespace kestrune
