// The tutorial through the real play scene: the steps by forced taps, taps elsewhere ignored,
// a player who leaves mid-map starting that map again from its first step (whichever way the
// game starts), the equal-depth case of map 2, a replay of map 1 from the pause screen, and
// the shipped tutorial maps meeting what the steps rely on.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "app/SceneLoader.h"
#include "app/scenes/GameScenes.h"
#include "content/GameInformation.h"
#include "data/DataManager.h"
#include "engine/testing/Harness.h"
#include "engine/ui/EventSystem.h"
#include "gameplay/CatSlotController.h"
#include "gameplay/GameController.h"
#include "gameplay/TileController.h"
#include "tutorial/ForceClickController.h"
#include "tutorial/TutorialController.h"
#include "ui/LocalizedText.h"
#include "ui/ScreenServices.h"
#include "ui/WinScreenController.h"

namespace kestrune {
namespace {

class TutorialFlow : public ::testing::Test {
protected:
    TutorialFlow() {
        DataManager::Unload();
        SceneLoader::OnSceneLoaded = {};
        RegisterGameScenes(h.engine());
    }
    ~TutorialFlow() override { DataManager::Unload(); }

    GameController* Game() { return ScreenServices::PlayingGame(); }
    engine::Node* Find(const char* name) { return h.engine().activeScene()->root()->FindDescendant(name); }
    TutorialController* Tutorial() { return Find("Tutorial")->GetComponent<TutorialController>(); }
    engine::Node* Overlay() { return Find("ForceClick"); }
    std::string Instruction() { return Find("TutorialText")->GetComponent<LocalizedText>()->term; }
    void StartPlay() {
        h.LoadScene(SceneLoader::SceneGamePlay);
        h.Step(2);
        ASSERT_TRUE(Game() && Game()->levelStarted());
    }
    // Waits for the next highlighted target and taps it.
    void TapTheHighlight() {
        ASSERT_TRUE(h.StepUntil([&] { return Overlay()->activeInHierarchy(); }, 600));
        h.Tap(Overlay()->FindChild("FocusedRect"));
        h.Step(2);
    }
    bool Hittable(TileController* tile) {
        engine::Node* top = engine::EventSystem::Current()->RaycastTop(h.CenterOf(tile->node()));
        return top && (top == tile->node() || tile->node()->IsAncestorOf(top));
    }

    engine::test::Harness h;
};

TEST_F(TutorialFlow, TapsOutsideTheHighlightDoNothing) {
    StartPlay();
    ASSERT_TRUE(h.StepUntil([&] { return Overlay()->activeInHierarchy(); }, 120));
    EXPECT_TRUE(Game()->tutorialController->running());
    EXPECT_EQ(Instruction(), "tutorial1_1");
    const engine::Vec2 focus = Overlay()->FindChild("FocusedRect")->WorldRect().Center();
    const size_t tiles = Game()->unpickedTiles.size();
    // Every other tile, the help buttons and an empty spot.
    std::vector<engine::Vec2> elsewhere{{0, -835}, {-300, -835}, {300, -835}, {0, 700}};
    for (const auto& t : Game()->unpickedTiles)
        if (h.CenterOf(t->node()) != focus) elsewhere.push_back(h.CenterOf(t->node()));
    for (engine::Vec2 p : elsewhere) h.Tap(p);
    h.Step(5);
    EXPECT_EQ(Game()->unpickedTiles.size(), tiles);
    EXPECT_TRUE(Game()->catSlotController->pickedTiles().empty());
    EXPECT_EQ(DataManager::Instance().hintCount, 4);
    EXPECT_EQ(Tutorial()->step(), 1);
}

TEST_F(TutorialFlow, LeavingMidMapStartsThatMapAgainFromItsFirstStep) {
    DataManager& d = DataManager::Instance();
    // Map 1: two taps in, then the game is started again (the flags as they were saved).
    StartPlay();
    TapTheHighlight();
    TapTheHighlight();
    EXPECT_FALSE(d.showedTutorial1);
    StartPlay();
    EXPECT_EQ(Game()->levelText->text, "tutorial 1");
    ASSERT_TRUE(h.StepUntil([&] { return Overlay()->activeInHierarchy(); }, 120));
    EXPECT_EQ(Tutorial()->step(), 1);
    EXPECT_EQ(Instruction(), "tutorial1_1");

    // Map 2 left after its lesson (the saved level says otherwise): the play scene, started
    // directly or through the menu, plays map 2 and its steps from the first.
    d.showedTutorial1 = true;
    d.showedTutorial2 = true;
    for (bool throughTheMenu : {false, true}) {
        d.levelPlaying = 0;
        if (throughTheMenu) {
            h.LoadScene(SceneLoader::SceneMainMenu);
            h.Step();
            ASSERT_TRUE(h.StepUntil([] { return !SceneLoader::isLoading(); }, 300));
            h.Step(2);
        } else {
            StartPlay();
        }
        ASSERT_EQ(h.engine().activeScene()->name(), SceneLoader::SceneGamePlay);
        EXPECT_EQ(Game()->levelText->text, "tutorial 2") << throughTheMenu;
        EXPECT_EQ(Game()->levelInfo(), GameInformation::Instance()->tutorialMapInfos[1]);
        ASSERT_TRUE(h.StepUntil([&] { return Overlay()->activeInHierarchy(); }, 120));
        EXPECT_EQ(Instruction(), "tutorial2_1");
    }
}

TEST_F(TutorialFlow, OnMap2TheFirstTopTileIsTheOneToTapWhenBothLieEquallyDeep) {
    EXPECT_EQ(TutorialController::AutoPickedIndex(2.f, 2.f), 1);
    EXPECT_EQ(TutorialController::AutoPickedIndex(3.f, 2.f), 1);
    EXPECT_EQ(TutorialController::AutoPickedIndex(1.f, 2.f), 0);
    DataManager::Instance().showedTutorial1 = true;
    StartPlay();
    std::vector<TileController*> top;
    for (const auto& t : Game()->unpickedTiles)
        if (t->layer == TutorialController::kTopLayer) top.push_back(t.get());
    ASSERT_GE(top.size(), 2u) << "map 2 needs two tiles on layer 2";
    ASSERT_TRUE(h.StepUntil([&] { return Overlay()->activeInHierarchy(); }, 120));
    h.Step();
    EXPECT_EQ(Overlay()->FindChild("FocusedRect")->WorldRect().Center(), top[0]->node()->WorldRect().Center());
    TapTheHighlight();
    EXPECT_EQ(top[0]->state, TileState::Empty);
    EXPECT_NE(top[1]->state, TileState::Empty) << "the hint takes the other one";
}

TEST_F(TutorialFlow, ReplayingMap1FromThePauseScreenDealsMap1Again) {
    StartPlay();
    TapTheHighlight();
    h.TapKey(engine::Key::Escape);  // no pause button on a tutorial map: the back key pauses
    h.Advance(0.5);
    engine::Node* pause = Find("PopupPause");
    ASSERT_TRUE(pause->activeSelf());
    h.Tap(pause->FindDescendant("ReplayButton"));
    ASSERT_TRUE(h.StepUntil([&] { return !SceneLoader::isLoading() && Game() && Game()->levelStarted(); }, 300));
    EXPECT_EQ(Game()->levelInfo(), GameInformation::Instance()->tutorialMapInfos[0]);
    EXPECT_EQ(Game()->levelText->text, "tutorial 1");
    EXPECT_FALSE(h.log().Contains("the second tutorial map needs"));
    ASSERT_TRUE(h.StepUntil([&] { return Overlay()->activeInHierarchy(); }, 120));
    EXPECT_EQ(Instruction(), "tutorial1_1");
}

// Back during the lesson opens the pause screen over everything of the play scene and the
// tutorial: nothing of either is drawn above it or hears a tap, its buttons work, and the lesson
// goes on from where it stood after Continue.
TEST_F(TutorialFlow, ThePauseScreenOverTheLessonTakesEveryTapAndItsButtonsWork) {
    StartPlay();
    TapTheHighlight();
    ASSERT_TRUE(h.StepUntil([&] { return Overlay()->activeInHierarchy(); }, 120));
    const engine::Vec2 focus = Overlay()->FindChild("FocusedRect")->WorldRect().Center();
    const size_t tiles = Game()->unpickedTiles.size();
    const size_t inBar = Game()->catSlotController->pickedTiles().size();
    h.TapKey(engine::Key::Escape);
    h.Advance(0.5);
    engine::Node* pause = Find("PopupPause");
    ASSERT_TRUE(pause->activeSelf());
    // Whatever of the lesson is on screen lies under the pause screen: the highlight, the
    // dimming and the instruction.
    std::vector<engine::Vec2> lesson{focus, Find("TutorialTextBack")->WorldRect().Center(), {0, -835}, {-400, 300}};
    for (engine::Vec2 p : lesson) {
        engine::Node* top = engine::EventSystem::Current()->RaycastTop(p);
        EXPECT_TRUE(top && pause->IsAncestorOf(top)) << p.x << "," << p.y << ": " << (top ? top->name() : "nothing");
    }
    h.Tap(focus);
    h.Step(5);
    EXPECT_EQ(Game()->unpickedTiles.size(), tiles) << "a tap on the highlight picked the tile behind the pause";
    EXPECT_EQ(Game()->catSlotController->pickedTiles().size(), inBar);

    h.Tap(pause->FindDescendant("ContinueButton"));
    h.Advance(0.5);
    EXPECT_FALSE(pause->activeSelf());
    TapTheHighlight();
    EXPECT_EQ(Game()->unpickedTiles.size(), tiles - 1) << "the lesson goes on after Continue";

    h.TapKey(engine::Key::Escape);
    h.Advance(0.5);
    ASSERT_TRUE(pause->activeSelf());
    std::vector<std::string> loaded;
    SceneLoader::OnSceneLoaded = [&] { loaded.push_back(h.engine().activeScene()->name()); };
    h.Tap(pause->FindDescendant("MenuButton"));
    // The menu sends a player in the middle of the tutorial straight back to map 1.
    ASSERT_TRUE(h.StepUntil([&] { return loaded.size() >= 2 && !SceneLoader::isLoading(); }, 600));
    EXPECT_EQ(loaded[0], SceneLoader::SceneMainMenu);
    EXPECT_EQ(loaded[1], SceneLoader::SceneGamePlay);
    SceneLoader::OnSceneLoaded = {};
}

// Map 2's lessons spend the tutorial's own stocks: the buttons count them down from a new
// player's stock, and the saved stocks stay as they were, in memory and in the stored record
// (an empty saved stock does not turn the hint lesson into an offer either).
TEST_F(TutorialFlow, TheLessonsSpendTheTutorialsOwnStocksNotTheSavedOnes) {
    DataManager& d = DataManager::Instance();
    d.showedTutorial1 = true;
    d.undoCount = 7;
    d.hintCount = 0;
    d.shuffleCount = 2;
    StartPlay();
    const std::string fresh = std::to_string(DataManager::kFirstStartItemCount);
    const std::string spent = std::to_string(DataManager::kFirstStartItemCount - 1);
    for (const auto* label : {&Game()->txtUndoCount, &Game()->txtHintCount, &Game()->txtShuffleCount})
        EXPECT_EQ((*label)->text, fresh);
    for (int target = 0; target < 5; ++target) {
        ASSERT_TRUE(h.StepUntil([&] { return Overlay()->activeInHierarchy(); }, 600));
        h.Advance(1.0);
        TapTheHighlight();  // top tile, hint, shuffle, tile, undo
    }
    ASSERT_TRUE(h.StepUntil([&] { return d.showedTutorial2; }, 1200)) << "the lessons did not end";
    h.Step();
    EXPECT_EQ(d.undoCount, 7);
    EXPECT_EQ(d.hintCount, 0);
    EXPECT_EQ(d.shuffleCount, 2);
    EXPECT_NE(h.settings().GetString(DataManager::dataKey).find(R"("undoCount":7,"hintCount":0,"shuffleCount":2)"),
              std::string::npos);
    for (const auto* label : {&Game()->txtUndoCount, &Game()->txtHintCount, &Game()->txtShuffleCount})
        EXPECT_EQ((*label)->text, spent) << (*label)->node()->parent()->parent()->name();
}

// The lessons teach the bar as it is: the extra cell (a video for an eighth slot) is not offered
// on either map, neither its button nor its "almost full" prompt, and the bar stands centred.
TEST_F(TutorialFlow, TheExtraCellIsNotOfferedOnTheTutorialMaps) {
    for (bool map2 : {false, true}) {
        DataManager::Instance().showedTutorial1 = map2;
        StartPlay();
        CatSlotController* bar = Game()->catSlotController.get();
        ASSERT_NE(bar, nullptr);
        EXPECT_FALSE(bar->btnAddCell && bar->btnAddCell->activeInHierarchy()) << "map " << (map2 ? 2 : 1);
        EXPECT_FALSE(bar->addTilePrompt) << "map " << (map2 ? 2 : 1);
        // With no eighth slot to make room for, the bar stands centred.
        EXPECT_NEAR(bar->node()->WorldRect().Center().x, 0.f, 0.5f) << "map " << (map2 ? 2 : 1);
    }
}

// The win screen of a tutorial map names it in the player's language, as the play scene does,
// and shows no chapter decoration (the band stood as a blank strip).
TEST_F(TutorialFlow, TheTutorialWinScreenNamesTheMapInThePlayersLanguage) {
    for (bool map2 : {false, true}) {
        DataManager::Instance().showedTutorial1 = DataManager::Instance().showedTutorial2 = map2;
        StartPlay();
        auto* win = dynamic_cast<WinScreenController*>(Game()->winScreen.get());
        ASSERT_NE(win, nullptr);
        win->Show(true);
        EXPECT_EQ(win->txtLevel->text, Translate("tutorial") + (map2 ? " 2" : " 1"));
        EXPECT_EQ(win->txtLevel->text, Game()->levelText->text);
        EXPECT_EQ(win->txtChapter->text, Translate("tutorial"));
        EXPECT_FALSE(win->decorTheme->node()->activeSelf()) << "no chapter, no decoration band (a blank strip)";
    }
}

// What the scripted steps take for granted of the shipped maps.
TEST_F(TutorialFlow, TheShippedMapsHoldWhatTheStepsRelyOn) {
    // Map 1: every tile can be tapped, and a type's tiles fit into the bar.
    StartPlay();
    ASSERT_EQ(Game()->levelInfo(), GameInformation::Instance()->tutorialMapInfos[0]);
    std::map<int, int> perType;
    for (const auto& t : Game()->unpickedTiles) {
        EXPECT_EQ(t->state, TileState::Revealed);
        EXPECT_TRUE(Hittable(t.get()));
        ++perType[t->typeId()];
    }
    for (const auto& [type, count] : perType) {
        EXPECT_LE(count, CatSlotController::kDefaultMaxTile) << type;
        EXPECT_EQ(count % 3, 0) << type;
    }
    // Map 2: two tiles on layer 2, and a free tile once the shuffle has run.
    DataManager::Instance().showedTutorial1 = true;
    StartPlay();
    ASSERT_EQ(Game()->levelInfo(), GameInformation::Instance()->tutorialMapInfos[1]);
    int top = 0;
    for (const auto& t : Game()->unpickedTiles) top += t->layer == 2 ? 1 : 0;
    EXPECT_GE(top, 2);
    for (int i = 0; i < 3; ++i) TapTheHighlight();  // the top tile, hint, shuffle
    ASSERT_TRUE(h.StepUntil([&] { return Tutorial()->step() == 4; }, 300));
    ASSERT_TRUE(h.StepUntil([&] { return Overlay()->activeInHierarchy(); }, 120));
    bool revealed = false;
    for (const auto& t : Game()->unpickedTiles) revealed = revealed || t->state == TileState::Revealed;
    EXPECT_TRUE(revealed);
}

}  // namespace
}  // namespace kestrune
