// The slot bar: insertion next to equals, loss and triples decided on arrival, quick picks of
// one type, undo (newest still in the bar, also after a clear, and while paused), the extra cell
// and its prompt; a tap the full bar cannot take yet.
#include <algorithm>

#include "GameplayFixture.h"
#include "gameplay/AnimatedPickedTileController.h"

namespace kestrune::test {
namespace {

// One layer of 27 revealed tiles.
const Layers kFlat = {{"#########", "#########", "#########", ".........", ".........", ".........", ".........",
                       ".........", "........."}};

class SlotBarTest : public GameplayTest {
protected:
    void SetUp() override {
        SetChapter({MakeLevel(kFlat)}, 9);
        PlayChapterLevel(0, 0);
        StartLevel();
    }
    // Gives the first tiles of the board these types, then taps tiles of `picks` in order, each
    // arriving before the next (the bar shows what was tapped).
    void Prepare(const std::vector<int>& types) { Retype(Board(), types); }
    TileController* FirstOfType(int type) {
        for (TileController* t : Board())
            if (t->typeId() == type && t->state == TileState::Revealed) return t;
        return nullptr;
    }
    void PickSettled(const std::vector<int>& picks) {
        for (int type : picks) {
            TapTile(FirstOfType(type));
            Settle();
        }
    }
};

TEST_F(SlotBarTest, NewTileGoesRightAfterTheLastOfItsType) {
    struct Case {
        std::vector<int> before;
        int tapped;
        std::vector<int> after;
    } cases[] = {
        {{0, 0, 1}, 0, {0, 0, 0, 1}}, {{0, 1}, 2, {0, 1, 2}}, {{1, 0}, 1, {1, 1, 0}},
        {{1, 0, 2}, 0, {1, 0, 0, 2}}, {{}, 3, {3}},
    };
    for (const Case& c : cases) {
        StartLevel();
        Prepare({0, 0, 0, 1, 1, 1, 2, 2, 2, 3, 3, 3});
        PickSettled(c.before);
        TapTile(FirstOfType(c.tapped));
        // Inserted at the pick, before it arrives.
        EXPECT_EQ(BarTypes(), c.after);
        // The place holders stand in bar order in their row.
        for (size_t i = 0; i < bar->pickedTiles().size(); ++i)
            EXPECT_EQ(bar->pickedTiles()[i]->node()->GetSiblingIndex(), static_cast<int>(i));
    }
}

TEST_F(SlotBarTest, ATripleClearsOnTheThirdArrival) {
    Prepare({0, 0, 0, 1, 1, 1});
    PickSettled({0, 0, 1});
    TapTile(FirstOfType(0));
    EXPECT_EQ(BarTypes(), (std::vector<int>{0, 0, 0, 1}));
    harness.Advance(0.45);
    EXPECT_EQ(BarTypes(), (std::vector<int>{1}));
    EXPECT_EQ(harness.audio().played.back(), "match3");
    EXPECT_EQ(bar->animatingTiles().size(), 3u);
    harness.Advance(0.45);
    EXPECT_TRUE(bar->animatingTiles().empty());
    EXPECT_EQ(bar->container->childCount(), 1);
}

TEST_F(SlotBarTest, LossIsDecidedOnArrivalOnly) {
    Prepare({0, 1, 2, 3, 4, 5, 6, 7});
    PickSettled({0, 1, 2, 3, 4, 5});
    TapTile(FirstOfType(6));
    EXPECT_TRUE(bar->FullPickedTile());
    EXPECT_TRUE(game->playing());
    EXPECT_EQ(loseScreen->shows, 0);
    // A full bar refuses further taps.
    TileController* eighth = FirstOfType(7);
    TapTile(eighth);
    EXPECT_NE(eighth->state, TileState::Empty);
    harness.Advance(0.45);
    EXPECT_FALSE(game->playing());
    EXPECT_EQ(loseScreen->shows, 1);
    game->LoseGame();
    EXPECT_EQ(loseScreen->shows, 1);
}

TEST_F(SlotBarTest, ATileThatFillsTheBarWhileAHelpItemRunsLosesWhenItEnds) {
    Prepare({0, 1, 2, 3, 4, 5, 6, 7, 7, 7});
    PickSettled({0, 1, 2, 3, 4, 5});
    TapTile(FirstOfType(6));
    DataManager::Instance().shuffleCount = 1;
    game->ShuffleOnClick();  // while the seventh tile still flies
    harness.Advance(0.2);
    EXPECT_TRUE(game->performingHelpItemAction());
    EXPECT_EQ(loseScreen->shows, 0);
    harness.Advance(0.3);
    EXPECT_FALSE(game->performingHelpItemAction());
    EXPECT_EQ(loseScreen->shows, 1);
    EXPECT_FALSE(game->playing());
}

TEST_F(SlotBarTest, ASeventhTileThatCompletesATripleIsNoLoss) {
    Prepare({0, 0, 0, 1, 2, 3, 4});
    PickSettled({0, 0, 1, 2, 3, 4});
    TapTile(FirstOfType(0));
    Settle();
    EXPECT_TRUE(game->playing());
    EXPECT_EQ(loseScreen->shows, 0);
    EXPECT_EQ(BarTypes(), (std::vector<int>{1, 2, 3, 4}));
}

// While that seventh tile flies in, the bar is full: a tap then is refused, and the tile says so
// with a short swell (a second tap restarts it from the rest scale); once the triple has left,
// the same tap is taken.
TEST_F(SlotBarTest, ATapTheFullBarCannotTakeYetIsAnsweredVisibly) {
    Prepare({0, 0, 0, 1, 2, 3, 4, 5, 5});
    PickSettled({0, 0, 1, 2, 3, 4});
    TapTile(FirstOfType(0));
    TileController* late = FirstOfType(5);
    const engine::Vec2 rest = late->node()->localScale;
    TapTile(late);
    EXPECT_EQ(late->state, TileState::Revealed) << "refused: the bar is full until the triple lands";
    EXPECT_TRUE(late->nudging());
    harness.Step(3);
    EXPECT_GT(late->node()->localScale.x, rest.x) << "the refusal shows";
    TapTile(late);
    EXPECT_EQ(late->node()->localScale.x, rest.x) << "each nudge starts from the rest scale";
    Settle();
    harness.Advance(0.3);
    EXPECT_FALSE(late->nudging());
    EXPECT_EQ(late->node()->localScale.x, rest.x);
    TapTile(late);
    EXPECT_EQ(late->state, TileState::Empty) << "taken once the triple has left";
}

TEST_F(SlotBarTest, ThreeQuickPicksClearOnceAllHaveArrived) {
    Prepare({0, 0, 0});
    for (int i = 0; i < 3; ++i) {
        TapTile(FirstOfType(0));
        harness.Step(3);
    }
    EXPECT_EQ(bar->pickedTiles().size(), 3u);
    // The first arrival finds the triple; the clear waits for the two still flying.
    harness.StepUntil([&] { return bar->pickedTiles().empty(); }, 60);
    EXPECT_TRUE(bar->pickedTiles().empty());
    EXPECT_TRUE(bar->animatingTiles().empty());
    std::vector<AnimatedPickedTileController*> pictures;
    bar->animatedTileContainer->GetComponentsInChildren(pictures);
    EXPECT_TRUE(
        std::any_of(pictures.begin(), pictures.end(), [](auto* p) { return p->state == AnimatedTileState::Moving; }));
    harness.StepUntil([&] { return !bar->animatingTiles().empty(); }, 60);
    int moving = 0;
    for (const auto& e : bar->animatingTiles())
        if (e->animatedTile && e->animatedTile->state == AnimatedTileState::Moving) ++moving;
    EXPECT_EQ(moving, 0);
    EXPECT_EQ(harness.audio().played.back(), "match3");
}

TEST_F(SlotBarTest, UndoTakesTheNewestTileStillInTheBar) {
    Prepare({0, 0, 0, 1});
    EXPECT_FALSE(bar->CanUndo());
    PickSettled({0, 1, 0, 0});  // the three 0s clear; 1 stays
    ASSERT_EQ(BarTypes(), (std::vector<int>{1}));
    TileController* one = bar->pickedTiles()[0]->tile.get();
    game->UndoOnClick();
    EXPECT_TRUE(BarTypes().empty());
    Settle();
    harness.Advance(0.5);
    EXPECT_EQ(one->state, TileState::Revealed);
    EXPECT_EQ(game->unpickedTiles.back().get(), one);
    EXPECT_FALSE(game->performingHelpItemAction());
    EXPECT_FALSE(bar->CanUndo());
}

TEST_F(SlotBarTest, UndoBringsAQuestionMarkTileBackFaceUpAndCoveredAgain) {
    // Two layers: the top tile (layer 1, (0, 0)) covers (0, 0) of layer 0.
    const std::string e9 = ".........", e8 = "........";
    Layers text = {std::vector<std::string>(9, e9), std::vector<std::string>(8, e8)};
    text[0][0] = "###......";
    text[1][0] = "###.....";
    SetChapter({MakeLevel(text)}, 2);
    StartLevel();
    TileController* top = At(1, 0, 0);
    TileController* below = At(0, 0, 0);
    top->SetUnknown(true);
    ASSERT_EQ(below->state, TileState::Covered);
    TapTile(top);
    EXPECT_EQ(below->state, TileState::Revealed);
    Settle();
    game->UndoOnClick();
    harness.Advance(0.5);
    EXPECT_EQ(top->state, TileState::Revealed);
    EXPECT_FALSE(top->unknown);
    EXPECT_EQ(below->state, TileState::Covered);
}

TEST_F(SlotBarTest, UndoWhilePausedFinishesWhenPlayGoesOn) {
    Prepare({0, 1});
    PickSettled({0});
    TileController* tile = bar->pickedTiles()[0]->tile.get();
    game->UndoOnClick();
    game->Pause();  // the pause screen opened
    harness.Advance(1.0);
    EXPECT_EQ(tile->state, TileState::Empty);
    EXPECT_TRUE(game->performingHelpItemAction());
    game->Resume();
    harness.Step(2);
    EXPECT_EQ(tile->state, TileState::Revealed);
    EXPECT_FALSE(game->performingHelpItemAction());
}

TEST_F(SlotBarTest, ExtraCellAddsOneSlotAndEndsThePrompt) {
    bar->AddCell();
    EXPECT_EQ(bar->maxTile(), 8);
    bar->AddCell();  // the button is still fading out: a second popup's reward adds nothing
    EXPECT_EQ(bar->maxTile(), 8);
    harness.Step(1);
    EXPECT_FALSE(bar->addTilePrompt);
    harness.Advance(1.1);
    EXPECT_FALSE(bar->btnAddCell);
    Prepare({0, 1, 2, 3, 4, 5, 6, 7});
    PickSettled({0, 1, 2, 3, 4, 5, 6});
    EXPECT_TRUE(game->playing());  // seven distinct tiles fit in eight slots
}

TEST_F(SlotBarTest, PromptShowsAtSixEntriesAtMostTwiceADay) {
    DataManager& data = DataManager::Instance();
    EXPECT_EQ(data.showAddTilePromptCount, 0);
    EXPECT_TRUE(data.lastDayShowAddTilePrompt.IsToday());
    Prepare({0, 1, 2, 3, 4, 5, 6, 7, 8});
    for (int round = 0; round < 3; ++round) {
        PickSettled({0, 1, 2, 3, 4, 5});
        harness.Advance(0.3);
        const float expected = round < 2 ? 1.f : 0.f;
        EXPECT_FLOAT_EQ(bar->addTilePrompt->alpha(), expected) << "round " << round;
        EXPECT_FLOAT_EQ(bar->addTilePromptText->alpha(), expected);
        // Another count hides it again.
        for (int i = 0; i < 6; ++i) {
            data.undoCount = 5;
            game->UndoOnClick();
            harness.Advance(0.5);
        }
        EXPECT_FLOAT_EQ(bar->addTilePrompt->alpha(), 0.f);
    }
    EXPECT_EQ(data.showAddTilePromptCount, 2);
}

}  // namespace
}  // namespace kestrune::test
