/*
 * Turns levels drawn as text into catalogue entries and runs the play scene on them in a headless
 * harness. The constructor sets up the catalogue and registers the scene's builder; SetChapter and
 * PlayChapterLevel then fill in levels and saved data, which must happen before StartLevel,
 * because the level start reads both. Each load puts fresh recording screens into the scene and
 * StartLevel renews the raw pointers, so pointers kept from an earlier level no longer hold. The
 * query helpers read the running game's own lists, and Settle steps frames until the bar is at
 * rest.
 */
#include "GameplayFixture.h"

#include "app/SceneLoader.h"
#include "app/scenes/GameplayScene.h"
#include "gameplay/AnimatedPickedTileController.h"

namespace kestrune::test {

std::shared_ptr<LevelInfo> MakeLevel(const Layers& layers, AlternateType alternate) {
    auto level = std::make_shared<LevelInfo>();
    level->alternateType = alternate;
    // Layers lie side by side, 9 pixels each, on white: three layers make an image 27 wide, and
    // column 2 of layer 1 is pixel x = 11.
    level->levelImage = engine::Picture(9 * static_cast<int>(layers.size()), 9, {255, 255, 255, 255});
    for (size_t l = 0; l < layers.size(); ++l) {
        const auto& rows = layers[l];
        // The text starts with the top row but pixel rows count from the bottom, hence h - 1 - r
        // below: in a layer of 9 rows, row 0 goes to y = 8; in one of 8 rows, to y = 7.
        const int h = static_cast<int>(rows.size());
        for (int r = 0; r < h; ++r)
            for (int x = 0; x < static_cast<int>(rows[static_cast<size_t>(r)].size()); ++x)
                if (rows[static_cast<size_t>(r)][static_cast<size_t>(x)] == '#')
                    level->levelImage.SetPixel(9 * static_cast<int>(l) + x, h - 1 - r, {0, 0, 0, 255});
    }
    level->usedTileTypeCount = 4;
    // The matrices are read from the image, so this comes after the last pixel is set.
    level->MakeMatrixs();
    return level;
}

std::shared_ptr<LevelInfo> FlatLevel(int triples) {
    std::vector<std::string> rows(9, ".........");
    // Two triples fill the first six cells of row 0; six triples fill rows 0 and 1. The 81 cells
    // hold at most 27 triples, and a larger number is cut to that.
    int left = 3 * triples;
    for (auto& row : rows)
        for (char& ch : row)
            if (left > 0) {
                ch = '#';
                --left;
            }
    return MakeLevel({rows});
}

GameplayTest::GameplayTest() {
    // Drops player data left from before this test, so that the next Instance() call starts fresh.
    DataManager::Unload();
    harness.engine().SetService<AnalyticsLog>(&analytics);
    engine::Node* node = harness.engine().persistentRoot()->AddChild("GameInformation");
    catalogue = node->AddComponent<GameInformation>();
    catalogue->comboInfo.comboScores = {10, 20, 30};
    catalogue->comboInfo.comboTimes = {2.f, 2.f, 2.f};
    // Runs on each load of the play scene, not once per test, so the screen pointers and their
    // counters are new for each level start.
    harness.engine().RegisterScene(SceneLoader::SceneGamePlay, [this](engine::Scene& s) {
        BuildGameplayScene(s);
        // The run's service objects and the bridge to them stay out: the fixture brings its own
        // catalogue, analytics log and player data, and the level starts without an application.
        for (const char* name : {"Bootstrap", "Services"})
            if (engine::Node* n = s.root()->FindChild(name)) (void)s.root()->DetachChild(n);
        // Recording screens in place of the scene's own, so tests see what the game asks of them.
        engine::Node* screens = s.root()->AddChild("RecordingScreens");
        winScreen = screens->AddChild("Win")->AddComponent<RecordingWinScreen>();
        loseScreen = screens->AddChild("Lose")->AddComponent<RecordingLoseScreen>();
        pauseScreen = screens->AddChild("Pause")->AddComponent<RecordingPauseScreen>();
        tutorial = screens->AddChild("Tutorial")->AddComponent<RecordingTutorial>();
        GameController* g = s.root()->GetComponentInChildren<GameController>(true);
        g->winScreen.Set(winScreen);
        g->popupLoseScreen.Set(loseScreen);
        g->pauseScreen.Set(pauseScreen);
        g->tutorialController.Set(tutorial);
    });
}

GameplayTest::~GameplayTest() { DataManager::Unload(); }

void GameplayTest::SetChapter(std::vector<std::shared_ptr<LevelInfo>> levels, int typeCount, int chapter) {
    // Grows the catalogue but never shrinks it, and leaves the levels of other chapters alone, so
    // chapters can be set one call at a time.
    if (static_cast<int>(catalogue->chapterInfos.size()) <= chapter)
        catalogue->chapterInfos.resize(static_cast<size_t>(chapter) + 1);
    for (size_t i = 0; i < catalogue->chapterInfos.size(); ++i)
        catalogue->chapterInfos[i].chapterID = static_cast<std::int32_t>(i);
    ChapterInfo& c = catalogue->chapterInfos[static_cast<size_t>(chapter)];
    c.chapterNameTerm = "chapter" + std::to_string(chapter + 1);
    c.levelInfos = std::move(levels);
    c.tileTypeInfos.clear();
    for (int i = 0; i < typeCount; ++i) c.tileTypeInfos.push_back({i, "", ""});
}

DataManager& GameplayTest::PlayChapterLevel(int chapter, int level) {
    DataManager& data = DataManager::Instance();
    // With all three flags set the start takes the chapter level instead of a tutorial map. The
    // indexes are stored unchecked, which lets tests save ones outside the catalogue.
    data.finishTutorialMap2 = data.showedTutorial1 = data.showedTutorial2 = true;
    data.chapterPlaying = chapter;
    data.levelPlaying = level;
    return data;
}

GameController& GameplayTest::StartLevel() {
    harness.LoadScene(SceneLoader::SceneGamePlay);
    game = harness.engine().activeScene()->root()->GetComponentInChildren<GameController>(true);
    bar = game->catSlotController.get();
    spawner = game->mapSpawner.get();
    harness.Step(1);
    return *game;
}

const TileTypeInfo* GameplayTest::Type(int id, int chapter) const {
    return catalogue->chapterInfos[static_cast<size_t>(chapter)].FindTileType(id);
}

std::vector<TileController*> GameplayTest::Board() const {
    std::vector<TileController*> out;
    for (const auto& h : game->unpickedTiles)
        if (h) out.push_back(h.get());
    return out;
}

std::vector<TileController*> GameplayTest::Revealed() const {
    std::vector<TileController*> out;
    for (TileController* t : Board())
        if (t->state == TileState::Revealed) out.push_back(t);
    return out;
}

// Searches all cells, empty ones included, so the result may be a tile in the Empty state; null
// means that the layer has no such cell.
TileController* GameplayTest::At(int layer, int x, int y) const {
    for (const auto& h : spawner->tileControllers)
        if (TileController* t = h.get(); t && t->layer == layer && t->pos == engine::Vec2Int{x, y}) return t;
    return nullptr;
}

std::vector<int> GameplayTest::BarTypes() const {
    std::vector<int> out;
    for (const auto& e : bar->pickedTiles()) out.push_back(e->tile->typeId());
    return out;
}

void GameplayTest::Retype(const std::vector<TileController*>& tiles, const std::vector<int>& types) {
    // Stops at the shorter list, so an empty `types` keeps the types that the level start dealt.
    // Ids are looked up in chapter 0.
    for (size_t i = 0; i < tiles.size() && i < types.size(); ++i) tiles[i]->SetTileType(Type(types[i]));
}

void GameplayTest::Settle() {
    // Gives up after 600 frames, and the result is not passed on to the caller.
    harness.StepUntil(
        [this] {
            std::vector<AnimatedPickedTileController*> pictures;
            bar->animatedTileContainer->GetComponentsInChildren(pictures);
            for (const AnimatedPickedTileController* p : pictures)
                if (p->state == AnimatedTileState::Moving) return false;
            // Cleared pictures are gone and every picture left stands for a bar entry.
            return bar->animatingTiles().empty() && pictures.size() == bar->pickedTiles().size();
        },
        600);
}

}  // namespace kestrune::test
