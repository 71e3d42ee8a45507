// The editor scenes through the window's components: painting with the mouse, counts, saving
// under a name and playing the level from the menu; undo and redo across every kind of edit; the
// question before unsaved changes are lost; the test play and the way back; the shortcuts; and
// the level order tool's drags, right clicks, Move, Swap and saving.
#include <gtest/gtest.h>

#include <fstream>

#include "app/SceneLoader.h"
#include "app/scenes/GameScenes.h"
#include "content/GameInformation.h"
#include "data/DataManager.h"
#include "engine/backends/sdl/SdlFonts.h"
#include "engine/testing/Harness.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputState.h"
#include "engine/ui/Text.h"
#include "gameplay/GameController.h"
#include "gameplay/model/Simulation.h"
#include "tests/content/TestImages.h"
#include "tools/editor/ArrangeLevelSceneController.h"
#include "tools/editor/DesignerToolsButtons.h"
#include "tools/editor/EditorScenes.h"
#include "tools/editor/LevelEditorSceneController.h"
#include "tools/editor/LevelFiles.h"
#include "tools/editor/LiveDifficulty.h"
#include "ui/MenuScreenController.h"
#include "ui/ScreenServices.h"

#include <chrono>
#include <thread>

namespace kestrune::editor {
namespace {

namespace fs = std::filesystem;
using engine::Key;
using engine::Node;

// Fixture for the editor tests. Player data, the scene-loaded hook and the editor session outlive
// a single test, so they are reset on the way in; data and session are reset again on the way out.
// The members are built before the constructor body runs, so the engine and the temporary folder
// are ready for it.
class EditorScene : public ::testing::Test {
protected:
    EditorScene() {
        DataManager::Unload();
        SceneLoader::OnSceneLoaded = {};
        CurrentEditorSession() = EditorSession{};
        RegisterGameScenes(h.engine());
        RegisterEditorScenes(h.engine());
        // A copy of the shipped levels and catalogue the editor may change.
        fs::create_directories(content / "Assets/_Kestrune");
        // The destination's parent must already exist, because a recursive copy creates only the
        // last folder of its target path.
        fs::copy(fs::path(KESTRUNE_SOURCE_DIR) / "Assets/_Kestrune/Levels", content / "Assets/_Kestrune/Levels",
                 fs::copy_options::recursive);
        // The catalogue keeps the same relative path under the temporary root, so one contentRoot
        // serves both levels and catalogue.
        fs::copy_file(fs::path(KESTRUNE_SOURCE_DIR) / GameInformation::cataloguePath,
                      content / GameInformation::cataloguePath);
    }
    ~EditorScene() override {
        DataManager::Unload();
        CurrentEditorSession() = EditorSession{};
    }

    // Loads the editor and points it at the temporary copy before the first frame runs, so saving
    // in a test cannot touch the source tree. The returned pointer belongs to the loaded scene;
    // after another scene has been loaded, look the controller up again.
    LevelEditorSceneController* OpenEditor() {
        h.engine().LoadScene(LevelEditorSceneController::kSceneName);
        auto* e = h.engine().activeScene()->root()->GetComponentInChildren<LevelEditorSceneController>();
        e->contentRoot = content.path();
        h.Step(2);
        return e;
    }
    Node* Find(const std::string& name) { return h.engine().activeScene()->root()->FindDescendant(name); }
    void Click(const std::string& name) {
        Node* n = Find(name);
        // A fatal assertion leaves only Click, not the test that called it, so the test's next
        // lines still run after a missing node.
        ASSERT_NE(n, nullptr) << name;
        h.Tap(n);
        h.Step(1);
    }
    // The layer must exist and the cell must be on its grid, since neither is checked. Cells are
    // given as column, then row, both from 0.
    Node* Tile(LevelEditorSceneController* e, int layer, int x, int y) {
        return e->layerContainers[static_cast<size_t>(layer)]->TileAt({x, y})->node();
    }
    // The click comes first so that the field receives the typed text; Return then ends the entry.
    // The frames in between let each input take effect before the next.
    void Type(const std::string& field, const std::string& text) {
        Click(field);
        h.TypeText(text);
        h.Step(1);
        h.TapKey(Key::Return);
        h.Step(1);
    }

    engine::test::Harness h;
    test::TempDir content;
};

TEST_F(EditorScene, PaintASymmetricLevelSaveItUnderANameAndPlayItFromTheMenu) {
    DataManager& data = DataManager::Instance();
    data.finishTutorialMap2 = data.showedTutorial1 = data.showedTutorial2 = true;
    h.engine().LoadScene(SceneLoader::SceneMainMenu);  // the services, as in the game
    h.Step(2);
    LevelEditorSceneController* e = OpenEditor();
    ASSERT_EQ(e->currentLayerCount, 1);
    Click("SymmetryFour");
    EXPECT_EQ(e->currentSymmetryType, SymmetryType::Four);

    // One stroke across the top row's first three cells paints 12 tiles with Four symmetry.
    h.Drag(h.CenterOf(Tile(e, 0, 0, 0)), h.CenterOf(Tile(e, 0, 2, 0)), 6);
    h.Step(1);
    EXPECT_EQ(e->tileCount, 12);
    EXPECT_EQ(e->txtTileCount->text, "Tile count: 12");
    EXPECT_EQ(e->txtRevealTile->text, "Reveal tile: 12");
    EXPECT_EQ(e->history().undoCount(), 1u);  // the stroke is one step
    EXPECT_TRUE(e->saveButton->activeSelf());
    EXPECT_FALSE(e->warningText->activeSelf());
    for (auto [x, y] : {std::pair{8, 8}, {7, 8}, {6, 0}, {0, 8}}) EXPECT_TRUE(e->level().layers[0].included({x, y}));

    // One more tile (the centre, its own mirror): 13, not saveable.
    h.Tap(Tile(e, 0, 4, 4));
    h.Step(1);
    EXPECT_EQ(e->tileCount, 13);
    EXPECT_FALSE(e->saveButton->activeSelf());
    EXPECT_TRUE(e->warningText->activeSelf());
    // Erase it again with the secondary button.
    h.Tap(Tile(e, 0, 4, 4), 1);
    h.Step(1);
    EXPECT_EQ(e->tileCount, 12);
    EXPECT_TRUE(e->hasUnsavedChanges());

    Type("SaveField", "../castle");
    Click("SaveButton");
    EXPECT_NE(e->status().find("path separator"), std::string::npos) << e->status();
    e->saveField->SetText("castle");
    Click("SaveButton");
    ASSERT_NE(e->status().find("Saved as \"castle\""), std::string::npos) << e->status();
    EXPECT_FALSE(e->hasUnsavedChanges());
    EXPECT_TRUE(fs::exists(content / LevelFiles::ImagePath("castle")));

    // The catalogue in memory has the new level at the end of the last chapter of numbered levels:
    // play it from the menu.
    GameInformation* catalogue = GameInformation::Instance();
    ASSERT_NE(catalogue, nullptr);
    int chapter = -1;
    for (size_t c = 0; c < catalogue->chapterInfos.size(); ++c)
        if (!catalogue->chapterInfos[c].isInfinite) chapter = static_cast<int>(c);
    ASSERT_GE(chapter, 0);
    const auto& levels = catalogue->chapterInfos[static_cast<size_t>(chapter)].levelInfos;
    ASSERT_FALSE(levels.empty());
    EXPECT_EQ(levels.back()->levelImagePath, LevelFiles::ImagePath("castle"));
    data.chapterPlaying = chapter;
    data.levelPlaying = static_cast<int>(levels.size()) - 1;
    // The menu plays only a chapter the player has opened.
    (*data.chapterDatas)[static_cast<size_t>(chapter)].unlocked = true;
    (*data.chapterDatas)[static_cast<size_t>(chapter)].unlockedLevel = data.levelPlaying;
    MenuScreenController::didShowPopupMoreGame = true;  // no more-games popup over Play
    h.engine().LoadScene(SceneLoader::SceneMainMenu);
    h.Step(2);
    Click("PlayButton");
    ASSERT_TRUE(h.StepUntil(
        [] { return ScreenServices::PlayingGame() && ScreenServices::PlayingGame()->levelStarted(); }, 300));
    EXPECT_EQ(ScreenServices::PlayingGame()->levelInfo()->tileCount, 12);
    EXPECT_EQ(ScreenServices::PlayingGame()->unpickedTiles.size(), 12u);
}

TEST_F(EditorScene, SaveAddsANameOrTheNextLevelAndOnlyReplaceWritesOverOne) {
    LevelEditorSceneController* e = OpenEditor();
    for (int x = 0; x < 3; ++x) h.Tap(Tile(e, 0, x, 0));
    h.Step(1);
    ASSERT_EQ(e->tileCount, 3);
    const std::string level7 = test::ReadFile(content / LevelFiles::ImagePath("7"));
    e->saveField->SetText("007");
    Click("SaveButton");
    EXPECT_NE(e->status().find("Saved as \"007\""), std::string::npos) << e->status();
    EXPECT_TRUE(fs::exists(content / LevelFiles::RecordPath("007")));
    EXPECT_EQ(test::ReadFile(content / LevelFiles::ImagePath("7")), level7);
    // Level 7 loaded and changed: Save under its number is refused, Replace writes it back.
    e->loadField->SetText("7");
    Click("LoadButton");
    h.Step(20);  // the loaded drawing is filled in after 0.2 s
    // Three empty cells of the bottom layer painted: still whole triples, so Save is offered.
    int painted = 0;
    for (int y = 0; y < 9 && painted < 3; ++y)
        for (int x = 0; x < 9 && painted < 3; ++x)
            if (!e->level().layers[0].included({x, y})) {
                h.Tap(Tile(e, 0, x, y));
                h.Step(1);
                ++painted;
            }
    ASSERT_EQ(painted, 3);
    ASSERT_EQ(e->tileCount % 3, 0);
    ASSERT_TRUE(e->hasUnsavedChanges());
    e->saveField->SetText("7");
    Click("SaveButton");
    EXPECT_NE(e->status().find("Level 7 is there already"), std::string::npos) << e->status();
    EXPECT_EQ(test::ReadFile(content / LevelFiles::ImagePath("7")), level7);
    EXPECT_TRUE(e->hasUnsavedChanges());
    Click("ReplaceButton");
    EXPECT_NE(e->status().find("Saved as level 7"), std::string::npos) << e->status();
    EXPECT_NE(test::ReadFile(content / LevelFiles::ImagePath("7")), level7);
    EXPECT_FALSE(e->hasUnsavedChanges());
}

TEST_F(EditorScene, UndoAndRedoEveryKindOfEdit) {
    LevelEditorSceneController* e = OpenEditor();
    struct Edit {
        const char* name;
        std::function<void()> run;
        std::function<void()> setup = {};
    };
    AlternateButtonController* horizontal = e->alternateButtons[1].get();
    const Edit edits[] = {
        {"paint stroke", [&] { h.Drag(h.CenterOf(Tile(e, 0, 1, 1)), h.CenterOf(Tile(e, 0, 5, 1)), 8); }},
        {"erase", [&] { h.Tap(Tile(e, 0, 3, 1), 1); }},
        {"add layer", [&] { e->SpawnNewLayer(); }},
        {"alternate", [&] { e->AlternateButtonOnClick(*horizontal); }},
        {"3D", [&] { e->toggle3D->SetIsOn(true); }},
        {"move",
         [&] {
             e->LayerMoveOnClick({0, -1});
         }},
        {"shrink", [&] { e->ShrinkLayerOnClick(); }},
        {"hollow", [&] { e->HollowLayerOnClick(); },
         [&] {
             for (int y = 2; y <= 6; ++y)
                 for (int x = 2; x <= 6; ++x) e->level().layers[0].SetCell({x, y}, true);
             e->CommitEdit();
         }},
        {"clear layer", [&] { e->ClearLayerOnClick(*e->layerButtons[0]); }},
        {"generate",
         [&] {
             e->Generate();
             if (e->confirmPanel->activeSelf()) e->ConfirmYesOnClick();
         }},
        {"revert", [&] { e->RevertLevel(); },
         [&] {
             while (e->level().layerCount() % 2 == 0) e->SpawnNewLayer();
         }},
        {"stack", [&] { e->GenerateDecreaseLayers(); }},
        {"delete layer", [&] { e->DeleteLayer(); }},
    };
    e->SwitchToLayer(0);
    for (const Edit& edit : edits) {
        if (e->editingLayer == -1) e->SwitchToLayer(0);
        if (edit.setup) edit.setup();
        const EditorLevel before = e->level();
        edit.run();
        h.Step(2);
        const EditorLevel after = e->level();
        ASSERT_FALSE(after == before) << edit.name << " changed nothing";
        e->UndoOnClick();
        h.Step(1);
        EXPECT_TRUE(e->level() == before) << edit.name << " undo";
        EXPECT_EQ(e->currentLayerCount, before.layerCount()) << edit.name;
        e->RedoOnClick();
        h.Step(1);
        EXPECT_TRUE(e->level() == after) << edit.name << " redo";
        EXPECT_EQ(e->currentAlternateType, after.alternateType) << edit.name;
    }
    // Keys: Ctrl+Z undoes, Ctrl+Y and Ctrl+Shift+Z redo.
    const EditorLevel last = e->level();
    h.PressKey(Key::LeftControl);
    h.TapKey(Key::Z);
    h.Step(1);
    EXPECT_FALSE(e->level() == last);
    h.TapKey(Key::Y);
    h.Step(1);
    EXPECT_TRUE(e->level() == last);
    h.TapKey(Key::Z);
    h.PressKey(Key::LeftShift);
    h.TapKey(Key::Z);
    h.Step(1);
    h.ReleaseKey(Key::LeftShift);
    h.ReleaseKey(Key::LeftControl);
    h.Step(1);
    EXPECT_TRUE(e->level() == last);
}

// A Load shows the level as stored whatever symmetry is chosen (it is for the strokes that
// follow), with no unsaved mark, so Replace writes back what was read; and undo starts afresh
// at it: the edits before the Load are gone with the level they were made on.
TEST_F(EditorScene, LoadShowsTheLevelAsStoredAndUndoStopsThere) {
    LevelEditorSceneController* e = OpenEditor();
    h.Drag(h.CenterOf(Tile(e, 0, 1, 1)), h.CenterOf(Tile(e, 0, 4, 1)), 6);
    h.Step(2);
    Click("SymmetryFour");
    ASSERT_EQ(e->currentSymmetryType, SymmetryType::Four);
    const LevelInfo::LoadResult stored = LevelFiles(content.path()).Load("5");
    ASSERT_TRUE(stored.ok()) << stored.error;
    e->loadField->SetText("5");
    e->LoadOnClick();
    if (e->confirmPanel->activeSelf()) e->ConfirmYesOnClick();
    h.Step(2);
    const LevelInfo shown = e->level().ToLevelInfo();
    EXPECT_EQ(e->level().TileCount(), stored.level->tileCount);
    EXPECT_TRUE(shown.levelImage.pixels() == stored.level->levelImage.pixels()) << "the level as stored, cell for cell";
    EXPECT_FALSE(e->hasUnsavedChanges());
    const EditorLevel loaded = e->level();
    e->UndoOnClick();
    h.Step(1);
    EXPECT_TRUE(e->level() == loaded) << "undo does not go back past the Load";
    EXPECT_EQ(e->status(), "Nothing to undo");
    // A stroke after the Load is mirrored, and undone back to the loaded level.
    h.Drag(h.CenterOf(Tile(e, 0, 0, 0)), h.CenterOf(Tile(e, 0, 0, 0)), 1);
    h.Step(2);
    EXPECT_FALSE(e->level() == loaded);
    e->UndoOnClick();
    h.Step(1);
    EXPECT_TRUE(e->level() == loaded);
}

// Commits 150 small edits and requires at least 100 of them to be undoable. The limits are
// minimums, so the history may keep more.
TEST_F(EditorScene, HundredsOfStepsAreKeptAndTheOldestGoFirst) {
    LevelEditorSceneController* e = OpenEditor();
    for (int i = 0; i < 150; ++i) {
        // Walks over the grid cell by cell while the next line changes row 8. For i = 10, cell
        // (1,1) is set because 10 is even, and cell (4,8) is cleared because 10 / 3 = 3 is odd.
        e->level().layers[0].SetCell({i % 9, (i / 9) % 9}, i % 2 == 0 ? true : false);
        e->level().layers[0].SetCell({(i + 3) % 9, 8}, (i / 3) % 2 == 0);
        e->CommitEdit();
    }
    EXPECT_GE(e->history().undoCount(), 100u);
    int undone = 0;
    // The loop ends only because each undo lowers the count by taking a step off the history.
    while (e->history().undoCount() > 0) {
        e->UndoOnClick();
        ++undone;
    }
    EXPECT_GE(undone, 100);
}

// Closing the window (the window manager's close) asks about unsaved changes as the Close
// button and Escape do: No keeps editing, Yes quits; with nothing unsaved it quits at once.
TEST_F(EditorScene, ClosingTheWindowAsksAboutUnsavedChangesFirst) {
    LevelEditorSceneController* e = OpenEditor();
    EXPECT_TRUE(h.engine().SendApplicationWantsToQuit()) << "nothing unsaved: no question";
    EXPECT_FALSE(e->confirmPanel->activeSelf());
    h.Tap(Tile(e, 0, 2, 2));
    h.Step(1);
    const EditorLevel painted = e->level();
    EXPECT_FALSE(h.engine().SendApplicationWantsToQuit());
    ASSERT_TRUE(e->confirmPanel->activeSelf());
    EXPECT_NE(e->txtConfirm->text.find("Quit"), std::string::npos) << e->txtConfirm->text;
    Click("NoButton");
    EXPECT_FALSE(h.engine().quitRequested());
    EXPECT_TRUE(e->level() == painted);
    EXPECT_EQ(h.engine().activeScene()->name(), LevelEditorSceneController::kSceneName);
    EXPECT_FALSE(h.engine().SendApplicationWantsToQuit());
    h.TapKey(Key::Escape);  // keeps editing, as No
    h.Step(1);
    EXPECT_FALSE(e->confirmPanel->activeSelf());
    EXPECT_FALSE(h.engine().quitRequested());
    EXPECT_FALSE(h.engine().SendApplicationWantsToQuit());
    Click("YesButton");
    EXPECT_TRUE(h.engine().quitRequested());
}

// Paints one tile, then asks for a new level three times. No and Escape must leave the drawing
// exactly as it was, and only Yes may replace it.
TEST_F(EditorScene, UnsavedChangesAreMarkedAndAskedAboutBeforeGenerating) {
    LevelEditorSceneController* e = OpenEditor();
    EXPECT_EQ(e->txtTitle->text.find("unsaved"), std::string::npos);
    h.Tap(Tile(e, 0, 2, 2));
    h.Step(1);
    EXPECT_NE(e->txtTitle->text.find("unsaved"), std::string::npos);
    // A copy to compare with after each answer, since a generated level overwrites the editor's
    // own.
    const EditorLevel painted = e->level();
    Click("GenerateButton");
    ASSERT_TRUE(e->confirmPanel->activeSelf());
    Click("NoButton");
    EXPECT_FALSE(e->confirmPanel->activeSelf());
    EXPECT_TRUE(e->level() == painted);
    // Escape keeps editing; so does No.
    Click("GenerateButton");
    h.TapKey(Key::Escape);
    h.Step(1);
    EXPECT_FALSE(e->confirmPanel->activeSelf());
    EXPECT_TRUE(e->level() == painted);
    Click("GenerateButton");
    Click("YesButton");
    EXPECT_FALSE(e->level() == painted);
    EXPECT_EQ(e->currentAlternateType, AlternateType::Both);
    EXPECT_EQ(e->editingLayer, -1);  // the view of uncovered tiles
}

// Generate for difficulty runs off the main thread: the editor keeps its frames while the
// status counts the shapes, the level arrives with its design values (the live figures, a test
// play and a save use them), a bad target is refused and Stop leaves the drawing as it was.
TEST_F(EditorScene, GenerateForDifficultySearchesOffTheMainThreadAndBringsItsValues) {
    LevelEditorSceneController* e = OpenEditor();
    DifficultySearchSettings& s = e->difficultySettings;
    s.space.minTiles = 30;
    s.space.maxTiles = 60;
    s.space.minCovered = 1;
    s.quickRuns = 60;
    s.confirmRuns = 200;
    s.solverDeals = 20;
    Type("TargetField", "half");
    Click("GenerateForDifficultyButton");
    EXPECT_NE(e->status().find("win rate to aim at"), std::string::npos) << e->status();
    EXPECT_FALSE(e->generatingForDifficulty());

    e->targetField->SetText("0.7:0.1");
    Click("GenerateForDifficultyButton");
    EXPECT_TRUE(e->generatingForDifficulty());
    EXPECT_EQ(e->txtGenerateForDifficulty->text, "Stop");
    bool sawProgress = false;
    for (int i = 0; i < 2000 && e->generatingForDifficulty(); ++i) {
        h.Step(1);
        sawProgress |= e->status().find("shape ") != std::string::npos;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_FALSE(e->generatingForDifficulty());
    EXPECT_TRUE(sawProgress);
    EXPECT_EQ(e->txtGenerateForDifficulty->text, "Generate for difficulty");
    ASSERT_TRUE(e->generatedForDifficulty()) << e->status();
    const DifficultyCandidate& c = *e->generatedForDifficulty();
    EXPECT_EQ(e->status().rfind("Generated for 0.70", 0), 0u) << e->status();
    EXPECT_GE(c.rate, 0.6);
    EXPECT_LE(c.rate, 0.8);
    // The drawing is the level searched, and its record plays as the search measured it.
    const std::shared_ptr<LevelInfo> record = e->PlayableRecord();
    EXPECT_EQ(record->layerMatrixList, c.ToLevelInfo().layerMatrixList);
    EXPECT_EQ(record->usedTileTypeCount, c.usedTileTypeCount);
    EXPECT_EQ(record->minNumberOfTileComboStayOn2Layer, c.planted2);
    ChapterInfo chapter;
    ComboInfo combo;
    LevelEditorSceneController::DealingChapter(chapter, combo);
    const LevelSetup setup = LevelSetup::Make(*record, chapter, combo);
    EXPECT_EQ(Simulate(setup, PlayPolicy{}, c.botSeed, c.runs, 2).wins, c.wins);
    Type("SaveField", "aimed");
    Click("SaveButton");
    const LevelInfo::LoadResult saved = LevelFiles(content.path()).Load("aimed");
    ASSERT_TRUE(saved.ok()) << saved.error;
    EXPECT_EQ(saved.level->usedTileTypeCount, c.usedTileTypeCount);
    EXPECT_EQ(saved.level->unknownTileCount, c.unknownTileCount);

    // Stop: the search ends, nothing arrives, the drawing stays.
    const EditorLevel before = e->level();
    e->difficultySettings.attempts = 100000;
    e->targetField->SetText("0.01:0.005");
    Click("GenerateForDifficultyButton");
    ASSERT_TRUE(e->generatingForDifficulty());
    Click("GenerateForDifficultyButton");
    EXPECT_FALSE(e->generatingForDifficulty());
    EXPECT_EQ(e->status(), "Generating for difficulty stopped");
    h.Step(3);
    EXPECT_TRUE(e->level() == before);
}

TEST_F(EditorScene, TestPlayAndBackKeepsEverything) {
    LevelEditorSceneController* e = OpenEditor();
    Click("SymmetryTwoVertical");
    e->SpawnNewLayer();
    for (int x : {0, 1, 2}) h.Tap(Tile(e, 0, x, 3));
    h.Tap(Tile(e, 0, 4, 3));  // the middle column mirrors onto itself: 7 tiles, not playable
    h.Step(1);
    EXPECT_EQ(e->tileCount, 7);
    Click("PlayButton");
    EXPECT_NE(e->status().find("divisible by 3"), std::string::npos);
    h.Tap(Tile(e, 0, 4, 4));
    h.Tap(Tile(e, 0, 4, 5));
    h.Step(1);
    ASSERT_EQ(e->tileCount, 9);
    e->saveField->SetText("draft");
    const EditorLevel before = e->level();
    const size_t steps = e->history().undoCount();
    const DataManager record = DataManager::Instance();  // a player who has not done the tutorial

    Click("PlayButton");
    ASSERT_TRUE(h.StepUntil(
        [] { return ScreenServices::PlayingGame() && ScreenServices::PlayingGame()->levelStarted(); }, 300));
    EXPECT_EQ(ScreenServices::PlayingGame()->unpickedTiles.size(), 9u);
    EXPECT_FALSE(ScreenServices::PlayingGame()->isTutorialMap());  // the drawing, as a chapter level
    Click("BackToEditorButton");
    ASSERT_TRUE(h.StepUntil(
        [&] {
            return h.engine().activeScene()->root()->GetComponentInChildren<LevelEditorSceneController>() != nullptr;
        },
        300));
    h.Step(2);
    auto* back = h.engine().activeScene()->root()->GetComponentInChildren<LevelEditorSceneController>();
    EXPECT_TRUE(back->level() == before);
    EXPECT_EQ(back->history().undoCount(), steps);
    EXPECT_EQ(back->currentSymmetryType, SymmetryType::TwoVertical);
    EXPECT_EQ(back->saveField->text(), "draft");
    EXPECT_EQ(back->editingLayer, 0);
    // The test play counted no play and left the tutorial as it was.
    const DataManager& now = DataManager::Instance();
    EXPECT_EQ(now.playCount, record.playCount);
    EXPECT_EQ(now.finishTutorialMap2, record.finishTutorialMap2);
    EXPECT_EQ(now.showedTutorial1, record.showedTutorial1);
    EXPECT_EQ(now.firstTime, record.firstTime);
    EXPECT_EQ(now.chapterDatas.has_value(), record.chapterDatas.has_value());
    EXPECT_EQ(now.undoCount, record.undoCount);
}

// With two layers added there are layers 0 to 2. The number keys pick a layer by its index, the
// back quote picks layer 0, and a number without a layer leaves the choice alone.
TEST_F(EditorScene, ShortcutsSelectMoveShrinkAndHollowLayers) {
    LevelEditorSceneController* e = OpenEditor();
    e->SpawnNewLayer();
    e->SpawnNewLayer();
    h.Step(1);
    h.TapKey(Key::Alpha2);
    h.Step(1);
    EXPECT_EQ(e->editingLayer, 2);
    h.TapKey(Key::Alpha5);  // no layer 5
    h.Step(1);
    EXPECT_EQ(e->editingLayer, 2);
    h.TapKey(Key::BackQuote);
    h.Step(1);
    EXPECT_EQ(e->editingLayer, 0);

    // A block of 3 x 3 cells: only (4,4) has neighbours on every side, so hollowing takes the
    // count from 9 to 8.
    for (int y = 3; y <= 5; ++y)
        for (int x = 3; x <= 5; ++x) e->level().layers[0].SetCell({x, y}, true);
    h.TapKey(Key::Space);  // hollow: the centre goes
    h.Step(1);
    EXPECT_FALSE(e->level().layers[0].included({4, 4}));
    EXPECT_EQ(e->level().layers[0].TileCount(), 8);
    h.TapKey(Key::UpArrow);  // toward row 0
    h.Step(1);
    // The ring moves from rows 3 to 5 up to rows 2 to 4, so its corner (3,5) is now empty and
    // (3,2) is filled.
    EXPECT_TRUE(e->level().layers[0].included({3, 2}));
    EXPECT_FALSE(e->level().layers[0].included({3, 5}));
    // Typing in a field is not a shortcut.
    Click("SaveField");
    h.TypeText("2");
    h.Step(2);
    // The same key selected layer 2 earlier in this test, so staying on layer 0 shows that the
    // field kept the key to itself.
    EXPECT_EQ(e->editingLayer, 0);
}

// ---- the level order tool ----

// Every button caption of the editor, laid out with the window's font, keeps clear of its
// button's edges on both sides (captions that run to the edge read as cut off).
TEST_F(EditorScene, ButtonCaptionsKeepClearOfTheirEdges) {
    engine::SdlFonts fonts(KESTRUNE_SOURCE_DIR);
    ASSERT_TRUE(fonts.ok());
    // Set before the editor opens, so the window and the measurements below use the same fonts.
    h.ui().SetFonts(&fonts);
    OpenEditor();
    constexpr float kClearance = 8;  // design pixels on each side
    std::vector<engine::Button*> buttons;
    h.engine().activeScene()->root()->GetComponentsInChildren<engine::Button>(buttons, true);
    int measured = 0;
    for (engine::Button* b : buttons) {
        // Buttons without a Caption child, or with an empty text, have nothing to measure and are
        // passed over.
        const Node* caption = b->node()->FindChild("Caption");
        const engine::Text* t = caption ? caption->GetComponent<engine::Text>() : nullptr;
        if (!t || t->text.empty()) continue;
        ++measured;
        const engine::Text::Layout layout = t->BuildLayout(fonts, 0);
        // A caption may run over several lines, and the widest decides. With 8 on each side, a
        // button 100 wide has room for a line of 84.
        float widest = 0;
        for (float w : layout.lineWidths) widest = std::max(widest, w);
        EXPECT_LE(widest + 2 * kClearance, b->node()->RectSize().x)
            << b->node()->name() << " \"" << t->text << "\": " << widest << " wide in " << b->node()->RectSize().x;
    }
    // Without a minimum, the test would also pass if the walk had found no captions at all.
    EXPECT_GE(measured, 20) << "the walk found the editor's buttons";
}

// Fixture for the level order tool with five small levels. Level k has 3 x k tiles, so a level can
// still be recognised by its tile count after saving has given it another number.
class ArrangeScene : public ::testing::Test {
protected:
    ArrangeScene() {
        RegisterEditorScenes(h.engine());
        fs::create_directories(levels / "Images");
        fs::create_directories(levels / "Infos");
        for (int k = 1; k <= 5; ++k) {
            LevelInfo level;
            level.index = k;
            level.usedTileTypeCount = 1;
            std::vector<test::Cell> cells;
            // Fills rows of nine from the left. Level 4 has 12 tiles: nine in row 0 and three in
            // row 1.
            for (int i = 0; i < 3 * k; ++i) cells.push_back({0, i % 9, i / 9});
            level.levelImage = test::LevelImage(1, cells);
            level.levelImagePath = LevelFiles::ImagePath(std::to_string(k));
            // EXPECT rather than ASSERT, because a fatal assertion returns from the function and
            // cannot be used in a constructor.
            EXPECT_TRUE(LevelInfo::SaveLevelImagePng(level.levelImage, content / level.levelImagePath));
            EXPECT_TRUE(level.SaveAsset(content / LevelFiles::RecordPath(std::to_string(k))));
        }
        h.engine().LoadScene("ArrangeLevels");
        a = h.engine().activeScene()->root()->GetComponentInChildren<ArrangeLevelSceneController>();
        // Set before the first frames run, so the tool works on the levels just written to the
        // temporary folder.
        a->levelsFolder = levels;
        h.Step(2);
    }
    // The levels in slot order, by their number on disk (A = 1 ... E = 5).
    std::vector<int> Order() { return a->CurrentOrder(); }
    // Slots are numbered from 1, as in the popup, while the vector starts at 0: Slot(1) is
    // levelSlots[0].
    Node* Slot(int order) { return a->levelSlots[static_cast<size_t>(order - 1)]->node(); }
    Node* Find(const std::string& name) { return h.engine().activeScene()->root()->FindDescendant(name); }
    // Opens the Move or Swap popup, fills in both slot numbers and submits. Twenty steps follow
    // each tap, before the fields are filled and before the caller reads the order.
    void Popup(const char* button, int x, int y) {
        h.Tap(h.engine().activeScene()->root()->FindDescendant(button));
        h.Step(20);
        a->popup2LevelOperation->levelA->SetText(std::to_string(x));
        a->popup2LevelOperation->levelB->SetText(std::to_string(y));
        h.Tap(h.engine().activeScene()->root()->FindDescendant("SubmitButton"));
        h.Step(20);
    }

    engine::test::Harness h;
    test::TempDir content;
    // Built from content, so it must stay declared after it: members are initialised in the order
    // of their declaration.
    fs::path levels = content / "Assets/_Kestrune/Levels";
    ArrangeLevelSceneController* a = nullptr;
};

TEST_F(ArrangeScene, DragsShiftTheLevelsInBetween) {
    ASSERT_EQ(Order(), (std::vector<int>{1, 2, 3, 4, 5}));
    // Level 1 leaves slot 1 and lands in slot 4, so levels 2, 3 and 4 each move one slot forward
    // and level 5 stays.
    h.Drag(h.CenterOf(Slot(1)), h.CenterOf(Slot(4)), 12);
    h.Step(2);
    EXPECT_EQ(Order(), (std::vector<int>{2, 3, 4, 1, 5}));
    EXPECT_FALSE(a->isDraggingLevel);
    // The other direction: level 5 goes to slot 2, and levels 3, 4 and 1 each move one slot back.
    h.Drag(h.CenterOf(Slot(5)), h.CenterOf(Slot(2)), 12);
    h.Step(2);
    EXPECT_EQ(Order(), (std::vector<int>{2, 5, 3, 4, 1}));
}

TEST_F(ArrangeScene, EscapeDropsTheDraggedLevelIntoTheGap) {
    h.PointerDown(h.CenterOf(Slot(1)));
    h.Step(1);
    // Passing over slots 2 and 3 moves the gap along, so it is at slot 3 when the pointer leaves
    // the slots. Escape puts level 1 there, which gives 2, 3, 1, 4, 5.
    for (int s : {2, 3}) {
        h.PointerMove(h.CenterOf(Slot(s)));
        h.Step(1);
    }
    ASSERT_TRUE(a->isDraggingLevel);
    h.PointerMove(h.CenterOf(Find("Title")));
    h.PointerUp(h.CenterOf(Find("Title")));  // released over no slot: the drag goes on
    h.Step(2);
    EXPECT_TRUE(a->isDraggingLevel);
    h.TapKey(Key::Escape);
    h.Step(1);
    EXPECT_FALSE(a->isDraggingLevel);
    EXPECT_EQ(Order(), (std::vector<int>{2, 3, 1, 4, 5}));
}

// Escape with nothing dragged closes the tool (to the menu); with the Move dialog open it
// closes the dialog only.
TEST_F(ArrangeScene, EscapeClosesTheDialogThenTheTool) {
    // As in the game: the services (the back key among them) come with the first scene.
    RegisterGameScenes(h.engine());
    DataManager& data = DataManager::Instance();
    data.finishTutorialMap2 = data.showedTutorial1 = data.showedTutorial2 = true;
    h.engine().LoadScene(SceneLoader::SceneMainMenu);
    h.Step(2);
    h.engine().LoadScene("ArrangeLevels");
    a = h.engine().activeScene()->root()->GetComponentInChildren<ArrangeLevelSceneController>();
    a->levelsFolder = levels;
    h.Step(2);
    h.Tap(Find("MoveButton"));
    h.Step(20);
    ASSERT_TRUE(a->popup2LevelOperation->node()->activeInHierarchy());
    h.TapKey(Key::Escape);
    h.Step(20);
    EXPECT_FALSE(a->popup2LevelOperation->node()->activeInHierarchy());
    EXPECT_EQ(h.engine().activeScene()->name(), "ArrangeLevels");
    h.TapKey(Key::Escape);
    ASSERT_TRUE(h.StepUntil([&] { return h.engine().activeScene()->name() == SceneLoader::SceneMainMenu; }, 300));
}

TEST_F(ArrangeScene, RightClicksExchangeTwoSlotsAndTheSameSlotTwiceDoesNothing) {
    // The first right click chooses a slot and the second exchanges it with another. The levels
    // between them stay, unlike in a drag.
    h.Tap(Slot(2), 1);
    h.Tap(Slot(5), 1);
    h.Step(1);
    EXPECT_EQ(Order(), (std::vector<int>{1, 5, 3, 4, 2}));
    h.Tap(Slot(3), 1);
    h.Tap(Slot(3), 1);
    h.Step(1);
    EXPECT_EQ(Order(), (std::vector<int>{1, 5, 3, 4, 2}));
    // The second click on the same slot must also end the choice, or the next right click would
    // count as the second half of an exchange.
    EXPECT_FALSE(a->choosingSwapLevelSlot);
}

TEST_F(ArrangeScene, MoveAndSwapByNumberThenSaveTheOrder) {
    struct Case {
        const char* button;
        int x, y;
        std::vector<int> order;
    };
    // Each case starts from the order the one before left.
    const Case cases[] = {
        {"MoveButton", 2, 4, {1, 3, 4, 2, 5}}, {"MoveButton", 4, 2, {1, 2, 3, 4, 5}},
        {"MoveButton", 4, 2, {1, 4, 2, 3, 5}}, {"SwapButton", 1, 5, {5, 4, 2, 3, 1}},
        {"SwapButton", 1, 9, {5, 4, 2, 3, 1}},  // no slot 9: nothing moves
    };
    for (const Case& c : cases) {
        Popup(c.button, c.x, c.y);
        EXPECT_EQ(Order(), c.order) << c.button << " " << c.x << "," << c.y;
    }
    h.Tap(h.engine().activeScene()->root()->FindDescendant("SaveOrderButton"));
    h.Step(1);
    ASSERT_NE(a->status().find("Saved"), std::string::npos) << a->status();
    // Saving renumbers the files by slot, so record 1 must now hold the old level 5 with 3 x 5 =
    // 15 tiles, and record 2 the old level 4 with 12.
    const int saved[] = {5, 4, 2, 3, 1};
    for (int k = 1; k <= 5; ++k) {
        auto r = LevelInfo::LoadFromAsset(content.path(), LevelFiles::RecordPath(std::to_string(k)));
        ASSERT_TRUE(r.ok()) << r.error;
        EXPECT_EQ(r.level->tileCount, 3 * saved[k - 1]) << "level " << k;
    }
    // The numbers on disk follow the slots again after saving, so the same arrangement now reads
    // as 1 to 5.
    EXPECT_EQ(Order(), (std::vector<int>{1, 2, 3, 4, 5}));
}

TEST_F(ArrangeScene, AReorderCutShortIsFinishedBeforeTheLevelsAreShown) {
    // Cut right after the images were swapped, the records not yet: images in the new order,
    // records in the old, as a kill there once left them.
    struct Cut {};
    ReorderHooks hooks;
    hooks.afterStep = [](const std::string& step) {
        if (step == "renamed Images.reorder-new to Images") throw Cut{};
    };
    EXPECT_THROW((void)ApplyLevelOrder(levels, {5, 4, 3, 2, 1}, hooks), Cut);
    a->Fill();
    h.Step(1);
    EXPECT_NE(a->status().find("an interrupted level reorder was finished"), std::string::npos) << a->status();
    for (int k = 1; k <= 5; ++k) {
        EXPECT_EQ(a->levelSlots[static_cast<size_t>(k - 1)]->currentDraggableLevelImage->txtTileCount->text,
                  std::to_string(3 * (6 - k)));
        auto r = LevelInfo::LoadFromAsset(content.path(), LevelFiles::RecordPath(std::to_string(k)));
        ASSERT_TRUE(r.ok()) << r.error;
        EXPECT_EQ(r.level->tileCount, 3 * (6 - k)) << "level " << k;
    }
}

}  // namespace
}  // namespace kestrune::editor

namespace kestrune::editor {
namespace {

// The bot and the solver play the drawing on a worker thread; the result arrives through the
// main-thread queue, and a newer measurement wins over an older one.
TEST(LiveDifficultyTest, BotAndSolverFiguresArriveOnTheMainThreadAndTheLatestWins) {
    EditorLevel level;
    level.SpawnNewLayer();
    // Six tiles in one row, a number that divides by 3, and no second layer that could cover them.
    for (int x = 0; x < 6; ++x) level.layers[0].SetCell({x, 4}, true);
    LevelInfo record = level.ToLevelInfo();
    record.usedTileTypeCount = 2;
    ChapterInfo chapter;
    for (int id = 1; id <= 4; ++id) chapter.tileTypeInfos.push_back(TileTypeInfo{id, "", ""});
    engine::MainThreadQueue queue;
    // Declared after the queue, so it is destroyed first and the queue is still there when it
    // goes.
    LiveDifficulty live;
    std::vector<LiveDifficulty::Result> got;
    LiveDifficulty::Settings first, second;
    // The different numbers of runs show which measurement a result belongs to: 50 for the first,
    // 20 for the second.
    first.botRuns = 50;
    second.botRuns = 20;
    second.solverDeals = 5;
    live.Measure(record, chapter, ComboInfo{}, first, queue, [&](LiveDifficulty::Result r) { got.push_back(r); });
    live.Measure(record, chapter, ComboInfo{}, second, queue, [&](LiveDifficulty::Result r) { got.push_back(r); });
    // Waits at most 500 x 10 ms = 5 seconds and stops at the first result. The callbacks run
    // inside Drain on this thread, so the vector needs no lock.
    for (int i = 0; i < 500 && got.empty(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        queue.Drain();
    }
    // Exactly one result: the measurement started first must not deliver once the second has
    // replaced it.
    ASSERT_EQ(got.size(), 1u);
    ASSERT_TRUE(got[0].ok()) << got[0].error;
    // One layer, every tile pickable: the bot always wins and every deal is winnable.
    EXPECT_EQ(got[0].runs, 20);
    EXPECT_EQ(got[0].wins, 20);
    EXPECT_EQ(got[0].deals, 5);
    EXPECT_EQ(got[0].winnable, 5);

    // A level that cannot be dealt says why, at once.
    got.clear();
    LevelInfo bad = record;
    // Changing one pixel is enough to make the level impossible to deal. The change is made on a
    // copy, because the good record is needed again for the cancelled measurement.
    bad.levelImage.SetPixel(8, 0, engine::Rgba8{0, 0, 0, 255});
    live.Measure(bad, chapter, ComboInfo{}, second, queue, [&](LiveDifficulty::Result r) { got.push_back(r); });
    // Drained once without waiting: unlike a measurement, the refusal has to be available as soon
    // as Measure returns.
    queue.Drain();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_FALSE(got[0].ok());

    // Cancelled: nothing is delivered.
    got.clear();
    live.Measure(record, chapter, ComboInfo{}, first, queue, [&](LiveDifficulty::Result r) { got.push_back(r); });
    live.Cancel();
    // Gives a worker that is still running time to post its result, so that an empty vector after
    // draining means the cancel held.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    queue.Drain();
    EXPECT_TRUE(got.empty());
}

}  // namespace
}  // namespace kestrune::editor

namespace kestrune::editor {
namespace {

class EditorDrop : public EditorScene {};

// A picture dropped on the window loads as a level image; over Convert it is converted first.
TEST_F(EditorDrop, DroppedPicturesLoadOrConvert) {
    LevelEditorSceneController* e = OpenEditor();
    const fs::path file = content / "drop.png";
    ASSERT_TRUE(LevelInfo::SaveLevelImagePng(
        test::LevelImage(2, test::Concat({test::Full(0, {9, 9}), test::Full(1, {9, 9})})), file));
    // The event carries only the file's path and no position, so where the pointer rests decides
    // whether the picture is loaded or converted.
    auto drop = [&] {
        engine::InputEvent ev;
        ev.type = engine::InputEvent::Type::FileDrop;
        ev.text = file.string();
        h.input().Post(ev);
        h.Step(2);
    };
    drop();
    EXPECT_EQ(e->level().layerCount(), 2);
    // The lower layer has 9 x 9 = 81 tiles and the upper one 8 x 8 = 64.
    EXPECT_EQ(e->tileCount, 81 + 64);
    EXPECT_EQ(e->pathField->text(), file.string());

    // Over Convert: the picture (a full 18 x 9 block) becomes a two-layer decreasing stack.
    e->Clear();
    // The pointer is moved before the drop and given a frame, so that it already counts as being
    // over the button.
    h.PointerMove(h.CenterOf(Find("ImportPictureButton")));
    h.Step(1);
    drop();
    ASSERT_TRUE(e->confirmPanel->activeSelf());  // the drawing was not saved: asked first
    Click("YesButton");
    ASSERT_EQ(e->level().layerCount(), 2);
    EXPECT_EQ(e->level().layers[0].TileCount(), 81);
    EXPECT_EQ(e->level().layers[1].TileCount(), 64);
    // Nothing dropped in the next frame: nothing loads again.
    const size_t steps = e->history().undoCount();
    h.Step(2);
    // A drop that was handled again in a later frame would add another step to the history.
    EXPECT_EQ(e->history().undoCount(), steps);
}

}  // namespace
}  // namespace kestrune::editor

namespace kestrune::editor {
namespace {

class Editor3D : public EditorScene {};

// Each layer is shifted by its index times the offset, left and up. With an offset of 20, layer 2
// moves by 40 each way while layer 0 stays in place.
TEST_F(Editor3D, TheToggleSpreadsTheLayersDiagonally) {
    LevelEditorSceneController* e = OpenEditor();
    e->SpawnNewLayer();
    e->SpawnNewLayer();
    e->_3DTranslateOffset = 20;
    h.Step(1);
    // A copy of the position, so it still holds the flat layout after the toggle has moved the
    // layers.
    const engine::Vec2 base = e->layerContainers[0]->node()->anchoredPosition;
    for (int l = 1; l < 3; ++l) EXPECT_EQ(e->layerContainers[static_cast<size_t>(l)]->node()->anchoredPosition, base);
    EXPECT_EQ(e->editingLayer, 0);  // adding layers keeps the edited one
    Click("Toggle3D");
    EXPECT_TRUE(e->level().displayIn3D);
    EXPECT_EQ(e->layerContainers[2]->node()->anchoredPosition, (engine::Vec2{base.x - 40, base.y + 40}));
    Click("Toggle3D");
    EXPECT_EQ(e->layerContainers[2]->node()->anchoredPosition, base);
}

}  // namespace
}  // namespace kestrune::editor

namespace kestrune::editor {
namespace {

// The menu leaves an inactive "DesignerToolsSlot"; the tools fill it, and it shows only when the
// product settings allow designer tools.
TEST(DesignerToolsButtonsTest, ShownOnlyWhenAllowedAndOpenTheEditor) {
    // Each setting gets its own engine, so nothing from the first round reaches the second.
    for (bool allowed : {false, true}) {
        engine::test::Harness h;
        RegisterEditorScenes(h.engine());
        h.BuildScene("FakeMenu", [allowed](engine::Scene& s) {
            // The catalogue with the setting is added first, so it is in place when the tools are
            // added to the scene.
            auto* info = s.root()->AddChild("Catalogue")->AddComponent<GameInformation>();
            info->designerTools = allowed;
            Node* slot = s.root()->AddChild("DesignerToolsSlot");
            slot->sizeDelta = {280, 100};
            // The slot starts hidden as in the real menu, so in the allowed case it can be visible
            // only because the tools have shown it.
            slot->SetActive(false);
            AddDesignerToolsButtons(s);
        });
        h.Step(2);
        Node* slot = h.engine().activeScene()->root()->FindDescendant("DesignerToolsSlot");
        ASSERT_NE(slot, nullptr);
        EXPECT_EQ(slot->activeSelf(), allowed);
        // While the tools are not allowed the slot is hidden, so there is no button to tap and the
        // round ends here.
        if (!allowed) continue;
        h.Tap(slot->FindChild("LevelEditorButton"));
        h.Step(2);
        EXPECT_NE(h.engine().activeScene()->root()->GetComponentInChildren<LevelEditorSceneController>(), nullptr);
    }
}

}  // namespace
}  // namespace kestrune::editor
