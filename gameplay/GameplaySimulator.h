// A headless play scene for tests and benchmarks: its own engine with in-memory settings,
// silent sound and the catalogue, the picture-less play scene (HeadlessPlayScene), and the
// level starts: deal a level's board in the scene, start a level. Bots play on the rules model
// (gameplay/model/Simulation.h), not here.
//
// One engine runs at a time in a process: do not make a simulator while another engine lives.
// The player data is process-wide; the simulator starts it afresh from its own settings and
// forgets it again when it goes.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "content/LevelInfo.h"
#include "engine/core/Engine.h"
#include "engine/platform/AudioManager.h"
#include "engine/platform/Localization.h"
#include "engine/platform/SettingsStore.h"
#include "gameplay/AnalyticsLog.h"
#include "gameplay/model/Simulation.h"
#include "gameplay/model/TileState.h"

namespace kestrune {

class GameInformation;
class GameController;

class GameplaySimulator {
public:
    static constexpr double kFrameSeconds = 0.4;

    struct DealtTile {
        std::int32_t layer = 0;
        engine::Vec2Int pos;
        std::int32_t type = -1;
        bool unknown = false;
        TileState state = TileState::Empty;
    };
    struct Deal {
        std::vector<DealtTile> tiles;  // tileControllers order, empty cells left out
        std::vector<std::string> problems;
    };
    struct Options {
        int chapter = 0;
        // -1: a chapter level; 0 or 1: play it as that tutorial map (its deal and flags).
        int tutorialMap = -1;
        bool useHelpItems = false;  // the saved stocks of a first start, else none
    };

    // Loads the catalogue from `contentRoot` (the folder holding Assets/); check ok().
    explicit GameplaySimulator(const std::filesystem::path& contentRoot);
    // With a catalogue the caller fills in (tests).
    explicit GameplaySimulator(const std::function<void(GameInformation&)>& fillCatalogue);
    ~GameplaySimulator();
    GameplaySimulator(const GameplaySimulator&) = delete;
    GameplaySimulator& operator=(const GameplaySimulator&) = delete;

    [[nodiscard]] bool ok() const { return ok_; }
    [[nodiscard]] engine::Engine& engine() { return *engine_; }
    [[nodiscard]] GameInformation& catalogue() { return *catalogue_; }

    // Builds the board of `level` as a level start does and reports every dealt tile.
    [[nodiscard]] Deal DealLevel(const std::shared_ptr<LevelInfo>& level, const Options& options);

    // A fresh play scene for `level` whose level start runs on the next frame; null on failure.
    GameController* LoadLevel(const std::shared_ptr<LevelInfo>& level, const Options& options);
    // LoadLevel, then the frame that starts the level.
    GameController* StartLevel(const std::shared_ptr<LevelInfo>& level, const Options& options);
    // The controller of the level started last (for tests), or null.
    [[nodiscard]] GameController* controller();

private:
    class SilentAudio : public engine::AudioManager {
    public:
        void Play(const std::string&) override {}
        void PlayMusicPlaylist() override {}
        void StopMusic() override {}
        void SetCategoryVolume(const std::string&, float) override {}
        [[nodiscard]] float GetCategoryVolume(const std::string&) const override { return 1; }
        void PauseAll() override {}
        void ResumeAll() override {}
    };

    void Init();

    engine::MemorySettingsStore settings_;
    SilentAudio audio_;
    engine::CsvLocalization localization_;
    MemoryAnalyticsLog analytics_;
    std::unique_ptr<engine::Engine> engine_;
    GameInformation* catalogue_ = nullptr;
    bool ok_ = false;
};

}  // namespace kestrune
