// The play testers' think-time recorder: how long the player looks at the board before each
// pick, and how long passes between two match-threes, as histograms of whole seconds (bucket i
// counts i <= t < i + 1, bucket 10 everything from 10 s). Only time while the board is in play
// counts. When the win screen shows, the level's entry of the record becomes these histograms
// (a replay replaces it) and the record is saved.
//
// It takes over the game controller's pick, match-three and win-screen callbacks when it starts.
#pragma once

#include <filesystem>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "gameplay/ThinkCountRecord.h"

namespace kestrune {

class GameController;

class ThinkCounter : public engine::Component {
public:
    static constexpr int kBuckets = 11;

    // ---- fields, in the order the scene knows them ----
    std::shared_ptr<ThinkCountRecord> thinkCountRecord;
    float pickTileTick = 0;
    float match3Tick = 0;
    std::vector<int> pickTileThinkCounts;
    std::vector<int> match3ThinkCounts;

    // ---- set by the scene builder ----
    engine::Handle<GameController> gameController;  // empty: the engine's GameController service
    // Where the record is kept between runs; empty: in memory only. With keepInDataDirectory
    // the counter uses ThinkCountRecord.json beside the running game's settings file.
    std::filesystem::path recordFile;
    bool keepInDataDirectory = false;

    // The histogram bucket of a time in seconds.
    [[nodiscard]] static int Bucket(float seconds);

    void Start() override;
    void Update() override;
    void OnPickTile();
    void OnMatch3();
    void OnWinScreenShow();

    // The play scene's counter: a child of `root` that keeps its record in the data directory.
    static ThinkCounter* AddToPlayScene(engine::Node* root, GameController* game);

private:
    [[nodiscard]] GameController* Controller() const;
    // A record file that could not be read is never overwritten by this run.
    bool recordUnreadable_ = false;
};

}  // namespace kestrune
