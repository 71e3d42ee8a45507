// Undo, hint and shuffle: their guards, the hint's exact picks, the shuffle's invariants and the
// revival's hint from a full bar.
#include <algorithm>
#include <map>

#include "GameplayFixture.h"

namespace kestrune::test {
namespace {

class HelpItemsTest : public GameplayTest {
protected:
    // Retypes after the start, because the start deals its own types. The offer callback is set
    // again on each call, since each start makes a new game controller; `offers` itself keeps
    // growing.
    void Start(std::shared_ptr<LevelInfo> level, const std::vector<int>& types, int typeCount = 7) {
        SetChapter({std::move(level)}, typeCount);
        PlayChapterLevel(0, 0);
        StartLevel();
        Retype(Board(), types);
        game->onOfferHelpItem = [this](HelpItemType t) { offers.push_back(t); };
    }
    // Takes one revealed tile per listed type, the first in board order, and lets it settle before
    // the next. A type with no revealed tile is passed over without a tap.
    void PickSettled(const std::vector<int>& types) {
        for (int type : types) {
            for (TileController* t : Board())
                if (t->typeId() == type && t->state == TileState::Revealed) {
                    TapTile(t);
                    break;
                }
            Settle();
        }
    }
    void PickSettledFirstRevealed() {
        TapTile(Revealed().front());
        Settle();
    }
    // A type with no tile left has no entry, so at() on it would throw; callers check count()
    // first where a type may be gone.
    [[nodiscard]] std::map<int, int> BoardTypes() const {
        std::map<int, int> n;
        for (TileController* t : Board()) ++n[t->typeId()];
        return n;
    }
    std::vector<HelpItemType> offers;
};

TEST_F(HelpItemsTest, HintCompletesTheFirstBarEntryThatTheBoardCanComplete) {
    struct Case {
        std::vector<int> bar;
        int pickedType;
        int pickedCount;
    } cases[] = {
        {{0, 0, 1}, 0, 1},  // bar [A, A, B], one A and two B left: the A
        {{1, 0, 0}, 1, 2},  // bar [B, A, A], same board: the two B
    };
    // The bar's order alone decides. With [0, 0, 1] the hint picks the one 0 left, and with [1, 0,
    // 0] the two 1s, although a single 0 would complete a triple too.
    for (const Case& c : cases) {
        Start(FlatLevel(3), {0, 0, 0, 1, 1, 1, 2, 2, 2});
        PickSettled(c.bar);
        const auto before = BoardTypes();
        DataManager::Instance().hintCount = 3;
        game->HintOnClick();
        EXPECT_TRUE(game->performingHelpItemAction());
        EXPECT_FALSE(game->hintButton->interactable);
        harness.Advance(1.5);
        const auto after = BoardTypes();
        // Tiles of the type that left the board: 1 - 0 = 1 in the first case, 2 - 0 = 2 in the
        // second. The missing entry of a used-up type counts as 0.
        EXPECT_EQ(before.at(c.pickedType) - (after.count(c.pickedType) ? after.at(c.pickedType) : 0), c.pickedCount);
        EXPECT_EQ(Board().size() + static_cast<size_t>(c.pickedCount), 9u - c.bar.size());
        EXPECT_EQ(DataManager::Instance().hintCount, 2);
        EXPECT_FALSE(game->performingHelpItemAction());
        EXPECT_TRUE(game->hintButton->interactable);
        EXPECT_EQ(bar->CountOfType(c.pickedType), 0) << "the triple cleared";
    }
}

TEST_F(HelpItemsTest, HintOnAnEmptyBarTakesTheFirstChapterTypeWithThreeTilesEvenCovered) {
    // Two layers: layer 1's (0, 0) covers layer 0's (0, 0) and (1, 0).
    const std::string e9 = ".........", e8 = "........";
    Layers text = {std::vector<std::string>(9, e9), std::vector<std::string>(8, e8)};
    text[0][0] = "######...";
    text[1][0] = "###.....";
    Start(MakeLevel(text), {});
    // Chapter types listed 2, 0, 1: type 2 is asked first.
    auto& types = catalogue->chapterInfos[0].tileTypeInfos;
    // This replaces the entries that the dealt tiles refer to, so the loop below gives each board
    // tile a new one.
    types = {{2, "", ""}, {0, "", ""}, {1, "", ""}};
    // Board order is top layer first: three on layer 1, then six on layer 0.
    std::vector<TileController*> board = Board();
    // Positions 0 to 2 get id 0, positions 3, 4 and 8 get id 2, and positions 5 to 7 get id 1.
    // Each type has three tiles, so only the listed order can make the hint choose type 2.
    for (size_t i = 0; i < board.size(); ++i)
        board[i]->SetTileType(&types[i < 3 ? 1 : (i == 3 || i == 4 || i == 8 ? 0 : 2)]);
    // Type 2 (types[0]) sits on layer 0 at (0, 0) and (1, 0) (covered) and (5, 0).
    ASSERT_EQ(board[3]->state, TileState::Covered);
    std::vector<TileController*> twos;
    for (TileController* t : board)
        if (t->typeId() == 2) twos.push_back(t);
    ASSERT_EQ(twos.size(), 3u);
    game->HintOnClick();
    harness.Advance(1.5);
    // Picked tiles keep their cell object and only turn Empty, so these pointers can still be
    // read.
    for (TileController* t : twos) EXPECT_EQ(t->state, TileState::Empty);
    EXPECT_EQ(Board().size(), 6u);
}

TEST_F(HelpItemsTest, UndoGuards) {
    Start(FlatLevel(3), {0, 0, 0, 1, 1, 1, 2, 2, 2});
    DataManager& data = DataManager::Instance();
    data.undoCount = 2;
    game->UndoOnClick();  // nothing in the bar
    EXPECT_EQ(data.undoCount, 2);
    EXPECT_FALSE(game->performingHelpItemAction());
    data.undoCount = 0;
    game->UndoOnClick();  // an empty stock starts the offer, even with nothing to take back
    EXPECT_EQ(offers, (std::vector<HelpItemType>{HelpItemType::Undo}));
    game->Pause();
    game->UndoOnClick();  // also when the game is not in play
    EXPECT_EQ(offers.size(), 2u);
}

TEST_F(HelpItemsTest, HintAndShuffleDoNothingWhenNotInPlay) {
    Start(FlatLevel(3), {0, 0, 0, 1, 1, 1, 2, 2, 2});
    DataManager& data = DataManager::Instance();
    game->Pause();
    // A stock of 3 would be used up by one and a stock of 0 would start an offer, so both are
    // tried while paused.
    for (int stock : {3, 0}) {
        data.hintCount = data.shuffleCount = stock;
        game->HintOnClick();
        game->ShuffleOnClick();
        EXPECT_EQ(data.hintCount, stock);
        EXPECT_EQ(data.shuffleCount, stock);
        EXPECT_FALSE(game->performingHelpItemAction());
    }
    EXPECT_TRUE(offers.empty());
    // The stock is still 0 from the loop's second round, so in play both buttons now make their
    // offer.
    game->Resume();
    game->HintOnClick();
    game->ShuffleOnClick();
    EXPECT_EQ(offers, (std::vector<HelpItemType>{HelpItemType::Hint, HelpItemType::Shuffle}));
}

TEST_F(HelpItemsTest, ShuffleKeepsTypeCountsAndCoverStates) {
    // 27 tiles on layer 0 and 8 + 7 = 15 on layer 1 make 42, a multiple of three as the board
    // requires. Layer 1 covers part of layer 0, so both cover states occur.
    Layers text = {{"#########", "#########", "#########", ".........", ".........", ".........", ".........",
                    ".........", "........."},
                   {"########", "#######.", "........", "........", "........", "........", "........", "........"}};
    SetChapter({MakeLevel(text)}, 6);
    PlayChapterLevel(0, 0);
    StartLevel();
    // Puts one tile in the bar, to show that the shuffle leaves picked tiles alone.
    PickSettledFirstRevealed();
    // Keyed by tile: the shuffle changes types, while each tile object keeps its place and cover
    // state.
    std::map<TileController*, TileState> states;
    for (TileController* t : Board()) states[t] = t->state;
    const auto counts = BoardTypes();
    const auto barTypes = BarTypes();
    std::vector<int> typesBefore;
    for (TileController* t : Board()) typesBefore.push_back(t->typeId());
    DataManager::Instance().shuffleCount = 2;
    // A fixed seed makes the new order repeatable; the check that the types moved relies on it,
    // since a random deal could repeat the old order.
    harness.Seed(99);
    game->ShuffleOnClick();
    EXPECT_TRUE(game->performingHelpItemAction());
    // The action is still running after 0.3 s and over by 0.5 s.
    harness.Advance(0.3);
    EXPECT_TRUE(game->performingHelpItemAction());
    harness.Advance(0.2);
    EXPECT_FALSE(game->performingHelpItemAction());
    EXPECT_EQ(DataManager::Instance().shuffleCount, 1);
    EXPECT_EQ(BoardTypes(), counts);
    EXPECT_EQ(BarTypes(), barTypes);
    std::vector<int> typesAfter;
    for (TileController* t : Board()) {
        EXPECT_EQ(t->state, states[t]);
        typesAfter.push_back(t->typeId());
    }
    EXPECT_NE(typesAfter, typesBefore);
    // rfind with position 0 matches only at the start of the name, so this looks for the prefix.
    for (const auto& child : game->animatedTileContainer->children())
        EXPECT_EQ(child->name().rfind("ShuffleLayer", 0), std::string::npos) << "the shuffle's pictures are gone";
}

TEST_F(HelpItemsTest, RevivalFromAFullBarClearsTheTripleWithoutANewLoss) {
    Start(FlatLevel(6), {0, 0, 0, 1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4, 5, 5, 5});
    // Seven picks without a triple fill the bar and lose the level. Two 0s are in it and one is
    // left on the board.
    PickSettled({0, 0, 1, 2, 3, 4, 5});
    ASSERT_EQ(loseScreen->shows, 1);
    ASSERT_FALSE(game->playing());
    const int hints = DataManager::Instance().hintCount;
    loseScreen->onDoneAd();  // the lose screen after a watched video: Revive
    EXPECT_TRUE(game->playing());
    harness.Advance(1.5);
    EXPECT_EQ(loseScreen->shows, 1);
    EXPECT_TRUE(game->playing());
    // The hint fetched the third 0 for the first bar entry; that triple cleared, and 7 + 1 - 3 = 5
    // tiles remain in their order.
    EXPECT_EQ(BarTypes(), (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(DataManager::Instance().hintCount, hints) << "the revival's hint is free";
    EXPECT_FALSE(game->performingHelpItemAction());
}

}  // namespace
}  // namespace kestrune::test
