// The game controller: level choice and labels, start and end events, the tutorial and banner
// at start, the combo table, the win after the last clear animation (once), chapter progress,
// losing, saved indexes out of range, and the designers' arrow keys.
#include "GameplayFixture.h"
#include "gameplay/BannerAds.h"

#include <algorithm>

#include <fmt/format.h>

namespace kestrune::test {
namespace {

// Counts calls instead of showing anything. `ready` starts as true, so the banner itself gives no
// reason to hold back a show.
class RecordingBanner : public BannerAds {
public:
    void LoadAdIfNeeded() override { ++loads; }
    [[nodiscard]] bool IsBannerReady() const override { return ready; }
    void ShowBanner(const std::string&) override { ++shows; }
    int loads = 0, shows = 0;
    bool ready = true;
};

class GameControllerTest : public GameplayTest {
protected:
    // Types 0, 0, 0, 1, 1, 1, ... over the board, then taps the three tiles of `type` quickly.
    void ArrangeTriples() {
        std::vector<int> types;
        // Integer division gives each run of three board positions one type: positions 0 to 2 get
        // 0, 3 to 5 get 1, so six triples use types 0 to 5. The chapter needs that many tile
        // types, hence the type counts these tests hand to SetChapter.
        for (size_t i = 0; i < Board().size(); ++i) types.push_back(static_cast<int>(i / 3));
        Retype(Board(), types);
    }
    void ClearTriple(int type) {
        // Board() returns a copy, so taps that take tiles out of the game's own list do not
        // disturb this loop.
        for (TileController* t : Board())
            if (t->typeId() == type) {
                TapTile(t);
                harness.Step(1);
            }
    }
};

TEST_F(GameControllerTest, ChapterLevelStartLabelsEventBannerAndCounters) {
    RecordingBanner banner;
    harness.engine().SetService<BannerAds>(&banner);
    SetChapter({FlatLevel(2), FlatLevel(3)});
    // The label adds the level's index to this number: 41 + 1 gives "Level 42". The event name
    // counts within the chapter instead, so the same level is level2 there.
    catalogue->chapterInfos[0].startLevel = 41;
    DataManager& data = PlayChapterLevel(0, 1);
    // Above the 999 that the start allows: both the saved count and its label must come down to
    // it.
    data.undoCount = 1200;
    data.playCount = 7;
    StartLevel();
    EXPECT_EQ(game->levelInfo(), catalogue->chapterInfos[0].levelInfos[1]);
    EXPECT_EQ(game->levelText->text, "Level 42");
    EXPECT_EQ(game->chapterText->text, "chapter1");
    EXPECT_EQ(analytics.events, (std::vector<std::string>{"gamestartchapter1_level2"}));
    EXPECT_EQ(data.playCount, 8);
    EXPECT_EQ(data.undoCount, 999);
    EXPECT_EQ(game->txtUndoCount->text, "999");
    EXPECT_EQ(banner.loads, 1);
    EXPECT_EQ(banner.shows, 1);
    EXPECT_EQ(tutorial->shows, 0);
    EXPECT_TRUE(game->btnPause->activeSelf());
    EXPECT_TRUE(game->playing());
    // The harness outlives this test body but the banner does not, so the pointer is taken out
    // while the banner still exists.
    harness.engine().SetService<BannerAds>(nullptr);
}

TEST_F(GameControllerTest, InfiniteChapterTitleAndNoStartEvent) {
    SetChapter({FlatLevel(2), FlatLevel(3)});
    catalogue->chapterInfos[0].isInfinite = true;
    PlayChapterLevel(0, 0);
    StartLevel();
    EXPECT_EQ(game->levelText->text, "Level \u221E");
    EXPECT_TRUE(analytics.events.empty());
}

TEST_F(GameControllerTest, TutorialMapHidesPauseStartsTutorialNoBanner) {
    RecordingBanner banner;
    harness.engine().SetService<BannerAds>(&banner);
    SetChapter({FlatLevel(2)});
    catalogue->tutorialMapInfos = {FlatLevel(1), FlatLevel(2)};
    // PlayChapterLevel would mark the tutorial as finished, so the player data is set by hand
    // here.
    DataManager& data = DataManager::Instance();
    data.showedTutorial1 = true;  // map 1's lesson given: map 2
    data.levelPlaying = 1;
    StartLevel();
    EXPECT_EQ(game->levelInfo(), catalogue->tutorialMapInfos[1]);
    EXPECT_EQ(game->levelText->text, "tutorial 2");
    EXPECT_EQ(game->chapterText->text, "tutorial");
    EXPECT_FALSE(game->btnPause->activeSelf());
    EXPECT_EQ(tutorial->shows, 1);
    EXPECT_EQ(banner.loads + banner.shows, 0);
    EXPECT_TRUE(analytics.events.empty());
    harness.engine().SetService<BannerAds>(nullptr);
}

TEST_F(GameControllerTest, SavedIndexesOutsideTheCatalogueAreClamped) {
    SetChapter({FlatLevel(2), FlatLevel(3)});
    // Two levels exist, so the last valid index is 1. The start plays that level and also writes 1
    // back to the saved data.
    PlayChapterLevel(0, 7);
    StartLevel();
    EXPECT_EQ(game->levelInfo(), catalogue->chapterInfos[0].levelInfos[1]);
    EXPECT_EQ(DataManager::Instance().levelPlaying, 1);
    EXPECT_TRUE(harness.log().Contains("saved level 7", engine::LogLevel::Error));
    PlayChapterLevel(3, 0);
    StartLevel();
    EXPECT_EQ(DataManager::Instance().chapterPlaying, 0);
    EXPECT_TRUE(harness.log().Contains("saved chapter 3", engine::LogLevel::Error));
}

// comboScores [10, 20, 30]: quick triples score 10, 20, 30, 30 with the label at 1, 2, 2, 2;
// once the bar runs empty the label shows 0 and the next triple scores 10 again.
TEST_F(GameControllerTest, ComboTableRun) {
    // Replaces the fixture's 2 seconds, so that waiting for each triple to settle does not let the
    // combo run out before the next.
    catalogue->comboInfo.comboTimes = {5.f, 5.f, 5.f};
    // Five of the six triples get cleared, so the board never empties and no win cuts the run
    // short.
    SetChapter({FlatLevel(6)}, 6);
    PlayChapterLevel(0, 0);
    StartLevel();
    ArrangeTriples();
    // Running totals, not single awards: 10, then 10 + 20 = 30, 30 + 30 = 60 and 60 + 30 = 90,
    // with the table's last score used twice.
    const int scores[] = {10, 30, 60, 90};
    const char* labels[] = {"Combo +1", "Combo +2", "Combo +2", "Combo +2"};
    for (int i = 0; i < 4; ++i) {
        ClearTriple(i);
        Settle();
        EXPECT_EQ(game->score(), scores[i]) << "triple " << i;
        EXPECT_EQ(game->txtCombo->text, labels[i]);
        EXPECT_EQ(game->scoreText->text, std::to_string(scores[i]));
    }
    EXPECT_GT(game->comboBar->value(), 0.5f);
    harness.Advance(5.2);
    EXPECT_EQ(game->txtCombo->text, "Combo +0");
    EXPECT_FLOAT_EQ(game->comboBar->value(), 0.f);
    ClearTriple(4);
    Settle();
    EXPECT_EQ(game->score(), 100);
}

TEST_F(GameControllerTest, WinOpensOnceAfterTheLastClearAnimation) {
    // Round 1 ends with a single triple: 0 and 1 settle, then 2 is picked. Round 2 settles only 0
    // and picks 1 and 2 without waiting for a clear in between.
    for (int endingTriples : {1, 2}) {
        SetChapter({FlatLevel(3)}, 3);
        PlayChapterLevel(0, 0);
        // The harness keeps its list of sounds across rounds, and the count of "win" below must
        // cover one round. The recording screens need no reset, as StartLevel makes new ones.
        harness.audio().played.clear();
        StartLevel();
        ArrangeTriples();
        for (int t = 0; t < 3 - endingTriples; ++t) {
            ClearTriple(t);
            Settle();
        }
        // The last triples picked in quick succession.
        for (int t = 3 - endingTriples; t < 3; ++t) ClearTriple(t);
        // Stops once a clear animation is running, the zero point for the times below: no win
        // screen after 0.3 s, one after 0.8 s, still one after 2.8 s.
        ASSERT_TRUE(harness.StepUntil([&] { return !bar->animatingTiles().empty(); }, 120));
        EXPECT_TRUE(game->unpickedTiles.empty());
        EXPECT_EQ(winScreen->shows, 0);
        harness.Advance(0.3);
        EXPECT_EQ(winScreen->shows, 0) << "the clear animation is still running";
        harness.Advance(0.5);
        EXPECT_EQ(winScreen->shows, 1);
        harness.Advance(2.0);
        EXPECT_EQ(winScreen->shows, 1);
        EXPECT_EQ(std::count(harness.audio().played.begin(), harness.audio().played.end(), "win"), 1);
        EXPECT_FALSE(game->playing());
        // The first win of the level is a new one; the replay in the second round is not.
        EXPECT_EQ(winScreen->lastIsWinNewLevel, endingTriples == 1);
        // A lose call after the win does nothing.
        game->LoseGame();
        EXPECT_EQ(loseScreen->shows, 0);
    }
}

// The board empties while a triple clears and the last tile is still flying; undo takes that
// tile back. The level is not won until the board and the bar are empty.
TEST_F(GameControllerTest, ATileTakenBackAfterTheBoardEmptiedKeepsTheLevelGoing) {
    SetChapter({FlatLevel(2)}, 2);
    PlayChapterLevel(0, 0);
    StartLevel();
    ArrangeTriples();
    std::vector<TileController*> tiles = Board();  // types 0, 0, 0, 1, 1, 1
    // Two of each type go to the bar, leaving one 0 and one 1 on the board.
    for (int i : {0, 1, 3, 4}) {
        TapTile(tiles[static_cast<size_t>(i)]);
        Settle();
    }
    TapTile(tiles[5]);  // completes the 1s
    // The head start lets this triple begin to clear while the 0 tapped next is still in the air;
    // the two asserts below confirm that overlap.
    harness.Step(10);
    TapTile(tiles[2]);  // the board is empty now; this 0 flies
    ASSERT_TRUE(harness.StepUntil([&] { return !bar->animatingTiles().empty(); }, 60));
    ASSERT_TRUE(bar->AnyTileMoving());
    game->UndoOnClick();
    harness.Advance(2);
    EXPECT_EQ(winScreen->shows, 0);
    ASSERT_EQ(Board().size(), 1u);
    // Two 0s still wait in the bar, so this third one clears them and empties both board and bar.
    TapTile(Board().front());
    harness.Advance(2);
    EXPECT_EQ(winScreen->shows, 1);
}

TEST_F(GameControllerTest, WinRecordsChapterProgress) {
    struct Case {
        const char* what;
        int chapter, level;
        ChapterData before0, before1;
        ChapterData after0, after1;
        bool isWinNewLevel;
    };
    auto record = [](int id, bool unlocked, int unlockedLevel, int clearLevel) {
        ChapterData c(id);
        c.unlocked = unlocked;
        c.unlockedLevel = unlockedLevel;
        c.clearLevel = clearLevel;
        return c;
    };
    // Level indexes start at 0. Winning level 1 as the newest moves unlockedLevel from 1 to 2 and
    // clearLevel from 0 to 1. Winning the last level, 2, leaves unlockedLevel at 2 and unlocks the
    // next chapter at level 0, if there is one. An older level changes nothing.
    const Case cases[] = {
        {"newest level", 0, 1, record(0, true, 1, 0), record(1, false, -1, -1), record(0, true, 2, 1),
         record(1, false, -1, -1), true},
        {"last level of a chapter", 0, 2, record(0, true, 2, 1), record(1, false, -1, -1), record(0, true, 2, 2),
         record(1, true, 0, -1), true},
        {"older level", 0, 0, record(0, true, 2, 1), record(1, false, -1, -1), record(0, true, 2, 1),
         record(1, false, -1, -1), false},
        {"last level of the last chapter", 1, 2, record(0, true, 2, 2), record(1, true, 2, 1), record(0, true, 2, 2),
         record(1, true, 2, 2), true},
    };
    SetChapter({FlatLevel(1), FlatLevel(1), FlatLevel(1)}, 2, 0);
    SetChapter({FlatLevel(1), FlatLevel(1), FlatLevel(1)}, 2, 1);
    for (const Case& c : cases) {
        DataManager& data = PlayChapterLevel(c.chapter, c.level);
        data.chapterDatas = std::vector<ChapterData>{c.before0, c.before1};
        analytics.events.clear();
        StartLevel();
        game->WinGame();
        EXPECT_EQ((*data.chapterDatas)[0], c.after0) << c.what;
        EXPECT_EQ((*data.chapterDatas)[1], c.after1) << c.what;
        EXPECT_EQ(winScreen->lastIsWinNewLevel, c.isWinNewLevel) << c.what;
        // Event names count from 1, so chapter 0, level 1 gives gameendchapter1_level2. back()
        // passes over the start event that the same level logged first.
        EXPECT_EQ(analytics.events.back(), fmt::format("gameendchapter{}_level{}", c.chapter + 1, c.level + 1));
    }
}

TEST_F(GameControllerTest, TutorialMapWinRecordsNothing) {
    SetChapter({FlatLevel(1)});
    catalogue->tutorialMapInfos = {FlatLevel(1), FlatLevel(1)};
    DataManager& data = DataManager::Instance();
    // A copy: a reference would change along with the saved data, and the comparison below would
    // prove nothing.
    const auto before = *data.chapterDatas;
    StartLevel();
    game->WinGame();
    EXPECT_EQ(*data.chapterDatas, before);
    EXPECT_FALSE(winScreen->lastIsWinNewLevel);
    EXPECT_TRUE(analytics.events.empty());
    EXPECT_EQ(winScreen->shows, 1);
}

TEST_F(GameControllerTest, ControlArrowKeysStepThroughLevelsAndStopAtTheEnds) {
    struct Case {
        int chapter, level;
        engine::Key key;
        int chapterAfter, levelAfter;
        bool reloads;
    } cases[] = {
        {0, 1, engine::Key::RightArrow, 0, 2, true},
        {0, 2, engine::Key::RightArrow, 1, 0, true},
        {1, 1, engine::Key::RightArrow, 1, 1, false},  // after the last level of the last chapter
        {1, 0, engine::Key::LeftArrow, 0, 2, true},
        {0, 0, engine::Key::LeftArrow, 0, 0, false},  // the first level of the first chapter
    };
    // Chapters of different length, three levels and two: stepping left from chapter 1, level 0
    // must land on level 2, the last one of chapter 0.
    SetChapter({FlatLevel(1), FlatLevel(1), FlatLevel(1)}, 2, 0);
    SetChapter({FlatLevel(1), FlatLevel(1)}, 2, 1);
    for (const Case& c : cases) {
        PlayChapterLevel(c.chapter, c.level);
        StartLevel();
        const DataManager& data = DataManager::Instance();
        // Each level start adds one play, so the rise of this count tells whether the level was
        // loaded again, even where the indexes stay the same. Taken before the plain arrow, it
        // would also catch a reload caused by that key.
        const int starts = data.playCount;
        // The plain arrow is the player's focus: it leaves the level alone.
        harness.TapKey(c.key);
        harness.Step(2);
        EXPECT_EQ(data.levelPlaying, c.level) << c.chapter << "/" << c.level;
        harness.PressKey(engine::Key::LeftControl);
        harness.TapKey(c.key);
        harness.ReleaseKey(engine::Key::LeftControl);
        // Only StartLevel refreshes `game`, `bar` and `spawner`, so after a reload by key the
        // checks read the player data instead.
        harness.Step(2);
        EXPECT_EQ(data.chapterPlaying, c.chapterAfter) << c.chapter << "/" << c.level;
        EXPECT_EQ(data.levelPlaying, c.levelAfter) << c.chapter << "/" << c.level;
        EXPECT_EQ(data.playCount - starts, c.reloads ? 1 : 0) << c.chapter << "/" << c.level;
    }
}

TEST_F(GameControllerTest, UiActiveAndHelpButtons) {
    SetChapter({FlatLevel(2)});
    PlayChapterLevel(0, 0);
    StartLevel();
    game->SetUIActive(false);
    EXPECT_FLOAT_EQ(game->topUIs->alpha, 0.f);
    EXPECT_FLOAT_EQ(game->bottomUIs->alpha, 0.f);
    EXPECT_FLOAT_EQ(bar->canvasGroup->alpha, 0.f);
    game->SetUIActive(true);
    EXPECT_FLOAT_EQ(bar->canvasGroup->alpha, 1.f);
    game->SetHelpButtonsInteractable(false);
    EXPECT_FALSE(game->undoButton->interactable || game->hintButton->interactable || game->shuffleButton->interactable);
    game->PauseOnClick();
    EXPECT_EQ(pauseScreen->shows, 1);
}

}  // namespace
}  // namespace kestrune::test
