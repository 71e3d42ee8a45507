// The offers in the real play scene, with a scripted ad network: a player whose hints ran out
// taps Hint, sees the offer, watches a video, the items fly to the Hint button and are saved,
// the follow-up offer comes, and the hint can be used; the extra cell is earned once per level.
#include <gtest/gtest.h>

#include "app/SceneLoader.h"
#include "app/scenes/GameScenes.h"
#include "data/DataManager.h"
#include "engine/testing/Harness.h"
#include "gameplay/CatSlotController.h"
#include "gameplay/GameController.h"
#include "gameplay/ItemFlyEffectController.h"
#include "services/FakeAdNetwork.h"
#include "services/FirebaseInit.h"
#include "services/ZefMobileAdsManager.h"
#include "ui/PopupBoosterController.h"
#include "ui/PopupRewardController.h"
#include "ui/ScreenServices.h"

namespace kestrune {
namespace {

// Drives the booster and extra-cell offers through a loaded play scene, with the ad network and
// the ad manager's clock replaced by ones the test controls. StartLevel must come first in a test:
// it loads the scene and fills `game` and `ads`. WatchVideo plays the ad side, while Find and
// FlyingIcons read the live node tree. The checks compare views of a reward that change at
// different moments: the saved data, the icons in flight and the labels on the buttons.
class RewardScenario : public ::testing::Test {
protected:
    // The player data, the Firebase run state and the scene callback outlive a fixture, so they
    // are reset here before the scenes are registered; otherwise one test's state would show up in
    // the next.
    RewardScenario() {
        DataManager::Unload();
        FirebaseInit::ResetRunState();
        SceneLoader::OnSceneLoaded = {};
        RegisterGameScenes(h.engine());
    }
    ~RewardScenario() override {
        DataManager::Unload();
        FirebaseInit::ResetRunState();
    }

    void StartLevel() {
        h.engine().LoadScene("Gameplay");
        DataManager& data = DataManager::Instance();
        // Set between the load and the first step, so that the level that starts is level 1 of the
        // first chapter and not a tutorial map.
        data.finishTutorialMap2 = data.showedTutorial1 = data.showedTutorial2 = true;
        data.chapterPlaying = 0;
        data.levelPlaying = 0;
        data.hintCount = 0;
        h.Step(2);
        game = ScreenServices::PlayingGame();
        ASSERT_NE(game, nullptr);
        ASSERT_TRUE(h.StepUntil([&] { return game->playing(); }, 120));
        ads = ZefMobileAdsManager::Instance();
        ASSERT_NE(ads, nullptr);
        // The fake network and the clock are in place before Init runs; the completion event is
        // then fired by hand, and a rewarded video is made available for the offers.
        ads->sdk = net;
        ads->now = [this] { return clock; };
        FirebaseInit::isFirebaseInitialized = true;
        ads->Init();
        net->Fire(AdEvent::InitializationCompleted);
        net->rewardedAvailable = true;
        h.Step();
    }
    // Follows a path from the scene root, one FindChild per segment:
    // "GameplayCanvas/PlayLayout/Board" takes three lookups. The result is null as soon as a
    // segment is missing; an empty path gives the root.
    engine::Node* Find(const char* path) {
        engine::Node* n = h.engine().activeScene()->root();
        std::string rest = path;
        while (n && !rest.empty()) {
            const size_t slash = rest.find('/');
            n = n->FindChild(rest.substr(0, slash));
            // The last segment needs its own case: npos + 1 wraps to 0, so substr would return the
            // same text and the loop would look for that segment again.
            rest = slash == std::string::npos ? "" : rest.substr(slash + 1);
        }
        return n;
    }
    void WatchVideo() {
        clock += std::chrono::seconds(6);
        net->WatchRewardedVideo(true);
        h.Advance(0.7);
    }
    // Gives -1 for a missing effects node, so that a check for 0 icons cannot pass merely because
    // the node is not there.
    [[nodiscard]] int FlyingIcons() {
        engine::Node* effects = Find("FlyEffects");
        return effects ? static_cast<int>(effects->childCount()) : -1;
    }

    engine::test::Harness h;
    std::shared_ptr<FakeAdNetwork> net = std::make_shared<FakeAdNetwork>();
    // A fixed start, moved only by WatchVideo, keeps the ad timing independent of the machine's
    // time.
    ZefMobileAdsManager::Clock::time_point clock = ZefMobileAdsManager::Clock::time_point(std::chrono::hours(400000));
    GameController* game = nullptr;
    ZefMobileAdsManager* ads = nullptr;
};

// The stock runs 0, boostCount, boostCount + 1 and back to boostCount: the video, the single extra
// item, then the use. At each gain the data changes first and the label follows when the icons
// land.
TEST_F(RewardScenario, HintsRunOutTheOfferOpensAVideoIsWatchedTheItemsFlyAndAreSavedAndUsed) {
    StartLevel();
    h.Tap(game->hintButton->node());
    h.Advance(0.4);
    auto* first = Find("PopupBooster1")->GetComponent<PopupBoosterController>();
    ASSERT_TRUE(first->node()->activeSelf()) << "the offer opens";
    EXPECT_TRUE(first->hintScreen->activeSelf());
    EXPECT_FLOAT_EQ(game->bottomUIs->alpha, 0.f) << "the play controls step aside";

    h.Tap(first->node()->FindChild("Panel")->FindChild("WatchVideoButton"));
    ASSERT_EQ(net->CountOf("ShowRewardedVideo"), 1);
    WatchVideo();
    DataManager& data = DataManager::Instance();
    EXPECT_EQ(data.hintCount, first->boostCount);
    EXPECT_NE(h.settings().GetString(DataManager::dataKey).find("\"hintCount\":" + std::to_string(first->boostCount)),
              std::string::npos)
        << "saved at once";
    EXPECT_FALSE(first->node()->activeSelf());

    // The reward popup hands the items over: they fly to the Hint button.
    PopupRewardController* reward = PopupRewardController::Instance();
    ASSERT_TRUE(reward->node()->activeSelf());
    EXPECT_EQ(game->txtHintCount->text, "0") << "the count waits for the icons to land";
    h.Tap(reward->btnOkay->node());
    h.Step(3);
    EXPECT_GT(FlyingIcons(), 0);
    EXPECT_EQ(game->txtHintCount->text, "0") << "the count waits for the icons to land";
    ASSERT_TRUE(h.StepUntil([&] { return FlyingIcons() == 0 && !reward->node()->activeSelf(); }, 240));
    EXPECT_EQ(game->txtHintCount->text, std::to_string(first->boostCount));

    // Then the follow-up offer; "Just one, please" sends one more icon, and one more hint with
    // it, counted when it lands.
    auto* followUp = Find("PopupBooster3")->GetComponent<PopupBoosterController>();
    ASSERT_TRUE(h.StepUntil([&] { return followUp->node()->activeSelf() && !followUp->isAnimating(); }, 60));
    h.Tap(followUp->node()->FindChild("Panel")->FindChild("CancelButton"));
    ASSERT_TRUE(h.StepUntil([&] { return FlyingIcons() == 1; }, 60));
    EXPECT_EQ(data.hintCount, first->boostCount + 1);
    EXPECT_EQ(game->txtHintCount->text, std::to_string(first->boostCount));
    ASSERT_TRUE(h.StepUntil([&] { return FlyingIcons() == 0; }, 120));
    EXPECT_EQ(game->txtHintCount->text, std::to_string(first->boostCount + 1));
    EXPECT_FLOAT_EQ(game->bottomUIs->alpha, 1.f);

    // The hint is used: three tiles of a type leave the board.
    const size_t onBoard = game->unpickedTiles.size();
    h.Tap(game->hintButton->node());
    EXPECT_EQ(data.hintCount, first->boostCount);
    // The wait below only looks for the action's end, so a frame runs first to let it begin.
    h.Step();
    ASSERT_TRUE(h.StepUntil([&] { return !game->performingHelpItemAction(); }, 120));
    EXPECT_EQ(game->unpickedTiles.size(), onBoard - 3);
}

TEST_F(RewardScenario, ABigRewardFliesAsACloudAndTheLabelChangesWhenTheLastIconLands) {
    StartLevel();
    // Written straight to the data, so the label still shows the old count. The flight adds
    // nothing by itself: the label ends at 50, not 62.
    DataManager::Instance().undoCount = 50;
    const std::string before = game->txtUndoCount->text;
    bool finished = false;
    game->ShowEffectItemFlying(12, HelpItemType::Undo, {0, 0}, [&] { finished = true; });
    // One icon a frame puts all 40 out by frame 40; at 45 none has landed yet, which the count of
    // exactly 40 confirms.
    h.Step(45);
    EXPECT_EQ(FlyingIcons() + 0, 40) << "12 items fly as 40 icons, one more each frame";
    EXPECT_EQ(game->txtUndoCount->text, before);
    EXPECT_FALSE(finished);
    ASSERT_TRUE(h.StepUntil([&] { return finished; }, 240));
    EXPECT_EQ(game->txtUndoCount->text, "50") << "the last landing refreshes the labels";
    h.Step();
    EXPECT_EQ(FlyingIcons(), 0);
}

// The "almost full" prompt sits between the bar and the board's area: it never covers a tile.
TEST_F(RewardScenario, TheAlmostFullPromptStaysOffTheBoard) {
    StartLevel();
    engine::Node* prompt = game->catSlotController->node()->FindChild("AddTilePrompt");
    ASSERT_NE(prompt, nullptr);
    const engine::Node* board = Find("GameplayCanvas/PlayLayout/Board");
    ASSERT_NE(board, nullptr);
    const engine::Vec2 centre = board->position();
    // Half the area's height, brought to world units by the parent's scale, below the centre: with
    // a height of 1000, a scale of 0.5 and a centre at 800, the bottom is 800 - 250 = 550.
    const float areaBottom = centre.y - game->boardAreaSize.y / 2 * board->parent()->lossyScale().y;
    const engine::Rect strip = prompt->WorldRect();
    EXPECT_LE(strip.yMax(), areaBottom) << "the prompt reaches into the board's area";
    EXPECT_GE(strip.yMin(), game->catSlotController->node()->WorldRect().yMax()) << "it covers the bar";
}

TEST_F(RewardScenario, TheExtraCellIsEarnedOncePerLevel) {
    StartLevel();
    CatSlotController* bar = game->catSlotController.get();
    ASSERT_TRUE(bar->btnAddCell->activeSelf());
    engine::Node* extraSlot = bar->node()->FindChild("ExtraSlot");
    ASSERT_NE(extraSlot, nullptr);
    EXPECT_FALSE(extraSlot->activeSelf());
    h.Tap(bar->btnAddCell.get());
    h.Advance(0.4);
    auto* popup = Find("PopupAddCell")->GetComponent<AddCellScreenController>();
    ASSERT_TRUE(popup->node()->activeSelf());
    h.Tap(popup->node()->FindChild("Panel")->FindChild("GetFreeButton"));
    WatchVideo();
    EXPECT_EQ(bar->maxTile(), CatSlotController::kDefaultMaxTile + 1);
    EXPECT_TRUE(extraSlot->activeSelf()) << "the eighth slot shows";
    EXPECT_FALSE(popup->node()->activeSelf());
    h.Advance(1.2);
    // The handle itself turns empty, so from here on there is no button to tap; the second request
    // calls the handlers directly.
    EXPECT_FALSE(bar->btnAddCell) << "the button goes once the cell is there";
    // Asked again in the same level (say, the reward arrives late once more): still eight.
    bar->AddCellButtonOnClick();
    h.Advance(0.4);
    popup->GetFreeOnClick();
    WatchVideo();
    EXPECT_EQ(bar->maxTile(), CatSlotController::kDefaultMaxTile + 1);
}

}  // namespace
}  // namespace kestrune
