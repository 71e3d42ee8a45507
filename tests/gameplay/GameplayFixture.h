// The fixture of the gameplay tests: a headless harness with a catalogue made in code (one or more
// chapters of levels drawn as text, tile types without pictures, a small combo table), fresh
// player data, and the game's own play scene (app/scenes/GameplayScene) with recording screens.
// Tests set the saved data, start the level and then tap tiles through their tap handler or
// drive time.
//
// Levels are drawn top row first, as the board shows them: '#' a tile, '.' an empty cell; one
// string of rows per layer, layer 0 (the bottom) first. Odd layers of the Both layout are 8 x 8.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "content/GameInformation.h"
#include "data/DataManager.h"
#include "engine/core/Engine.h"
#include "engine/testing/Harness.h"
#include "gameplay/AnalyticsLog.h"
#include "gameplay/CatSlotController.h"
#include "gameplay/GameController.h"
#include "gameplay/LoseScreen.h"
#include "gameplay/MapSpawner.h"
#include "gameplay/PauseScreen.h"
#include "gameplay/PickedTileController.h"
#include "gameplay/TileController.h"
#include "gameplay/TutorialScreen.h"
#include "gameplay/WinScreen.h"

namespace kestrune::test {

using Layers = std::vector<std::vector<std::string>>;

// A level image from text layers (see the file comment).
std::shared_ptr<LevelInfo> MakeLevel(const Layers& layers, AlternateType alternate = AlternateType::Both);
// One layer whose first cells, row by row, hold 3 x `triples` tiles.
std::shared_ptr<LevelInfo> FlatLevel(int triples);

class RecordingWinScreen : public engine::Component, public WinScreen {
public:
    void Show(bool isWinNewLevel) override {
        ++shows;
        lastIsWinNewLevel = isWinNewLevel;
        open = true;
    }
    [[nodiscard]] bool IsOpen() const override { return open; }
    int shows = 0;
    bool lastIsWinNewLevel = false;
    bool open = false;
};

class RecordingLoseScreen : public engine::Component, public LoseScreen {
public:
    void Show() override { ++shows; }
    int shows = 0;
};

class RecordingPauseScreen : public engine::Component, public PauseScreen {
public:
    void Show() override { ++shows; }
    int shows = 0;
};

class RecordingTutorial : public engine::Component, public TutorialScreen {
public:
    void Show() override { ++shows; }
    int shows = 0;
};

class GameplayTest : public ::testing::Test {
protected:
    GameplayTest();
    ~GameplayTest() override;

    // Chapter 0 gets these levels and `typeCount` tile types (ids 0, 1, ...).
    void SetChapter(std::vector<std::shared_ptr<LevelInfo>> levels, int typeCount = 4, int chapter = 0);
    // Saved data as for a chapter level (tutorial done).
    DataManager& PlayChapterLevel(int chapter, int level);
    // Builds the play scene and runs its first frame (the level start).
    GameController& StartLevel();

    [[nodiscard]] const TileTypeInfo* Type(int id, int chapter = 0) const;
    // Tiles still on the board, in board order.
    [[nodiscard]] std::vector<TileController*> Board() const;
    [[nodiscard]] std::vector<TileController*> Revealed() const;
    // The tile of this layer at this board cell, or null.
    [[nodiscard]] TileController* At(int layer, int x, int y) const;
    // Type ids of the bar, left to right.
    [[nodiscard]] std::vector<int> BarTypes() const;
    // Gives each listed tile the type of the same position (tiles chosen by board order).
    void Retype(const std::vector<TileController*>& tiles, const std::vector<int>& types);
    // Taps through the tile's tap handler.
    void TapTile(TileController* tile) { tile->OnClicked(); }
    // Frames until nothing flies, every cleared triple is gone and only bar entries are shown.
    void Settle();

    engine::test::Harness harness;
    GameInformation* catalogue = nullptr;
    MemoryAnalyticsLog analytics;
    GameController* game = nullptr;
    CatSlotController* bar = nullptr;
    MapSpawner* spawner = nullptr;
    RecordingWinScreen* winScreen = nullptr;
    RecordingLoseScreen* loseScreen = nullptr;
    RecordingPauseScreen* pauseScreen = nullptr;
    RecordingTutorial* tutorial = nullptr;
};

}  // namespace kestrune::test
