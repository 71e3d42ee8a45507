// Every event of a scripted game is heard: a player picks, undoes, takes two hints in a row
// (a triple, then a combo step), shuffles, earns the extra cell, plays to the win (confetti, and
// the reward the full bar hands out), then fills the bar of another level. Each step's
// sounds are checked against the table; the chapter's own music plays throughout.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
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
#include "gameplay/model/ModelBot.h"
#include "services/FakeAdNetwork.h"
#include "services/FirebaseInit.h"
#include "services/ZefMobileAdsManager.h"
#include "ui/PopupRewardController.h"
#include "ui/ScreenServices.h"

namespace kestrune {
namespace {

// Plays one long scripted game and checks, step by step, which sounds the harness's audio
// recorded. The steps live in a table of actions with the sounds expected of them, and run in
// order on shared state, so a step starts from what the last one left behind. Tile and booster
// taps go through the pointer and are followed by Settle, which lets moves and booster actions
// finish before the next step. The ads come from a fake network on a clock the test moves.
class SoundTableScenario : public ::testing::Test {
protected:
    SoundTableScenario() {
        DataManager::Unload();
        FirebaseInit::ResetRunState();
        SceneLoader::OnSceneLoaded = {};
        RegisterGameScenes(h.engine());
    }
    ~SoundTableScenario() override {
        DataManager::Unload();
        FirebaseInit::ResetRunState();
    }

    GameController* Game() { return ScreenServices::PlayingGame(); }
    // Being revealed is not enough for a tap: the topmost node at the tile's centre must be the
    // tile or a node below it in the tree, else something else takes the tap.
    [[nodiscard]] bool Hittable(TileController* tile) {
        engine::Node* top = engine::EventSystem::Current()->RaycastTop(h.CenterOf(tile->node()));
        return top && (top == tile->node() || tile->node()->IsAncestorOf(top));
    }
    // A revealed tile the player can hit; with `noTriple`, one whose type has fewer than two in the bar.
    TileController* TileToTap(bool noTriple) {
        ModelBot bot(PlayPolicy{}, 1);
        // The bot's choice may be a third tile of a type, so it is left out when a triple must be
        // avoided.
        if (!noTriple)
            if (TileController* t = Game()->TileAt(bot.ChooseTap(*Game()->rules())); t && Hittable(t)) return t;
        for (const auto& t : Game()->unpickedTiles)
            if (t && t->state == TileState::Revealed && Hittable(t.get()) &&
                (!noTriple || Game()->catSlotController->CountOfType(t->typeId()) < 2))
                return t.get();
        return nullptr;
    }
    void Settle() {
        h.StepUntil([&] { return !Game()->catSlotController->AnyTileMoving() && !Game()->performingHelpItemAction(); },
                    240);
    }
    void Tap(engine::Node* n) {
        ASSERT_NE(n, nullptr);
        h.Tap(n);
        // A frame runs first, so that the move or action has begun when Settle looks for its end.
        h.Step();
        Settle();
    }
    void WatchVideo() {
        clock += std::chrono::seconds(6);
        net->WatchRewardedVideo(true);
        h.Advance(0.7);
    }

    engine::test::Harness h;
    std::shared_ptr<FakeAdNetwork> net = std::make_shared<FakeAdNetwork>();
    ZefMobileAdsManager::Clock::time_point clock = ZefMobileAdsManager::Clock::time_point(std::chrono::hours(400000));
};

TEST_F(SoundTableScenario, EveryEventOfAScriptedGameIsHeard) {
    h.engine().LoadScene("Gameplay");
    DataManager& data = DataManager::Instance();
    data.finishTutorialMap2 = data.showedTutorial1 = data.showedTutorial2 = true;
    data.chapterPlaying = 0;
    data.levelPlaying = 0;
    // Boosters in stock, so their buttons act at once instead of opening an offer.
    data.undoCount = data.hintCount = data.shuffleCount = 4;
    const GameInformation* catalogue = GameInformation::Instance();
    ASSERT_NE(catalogue, nullptr);
    data.currentTotalScore = catalogue->rewardScore - 1;  // this win fills the reward bar
    h.Step(2);
    ASSERT_TRUE(h.StepUntil([&] { return Game() && Game()->playing(); }, 120));
    ZefMobileAdsManager* ads = ZefMobileAdsManager::Instance();
    ASSERT_NE(ads, nullptr);
    ads->sdk = net;
    ads->now = [this] { return clock; };
    FirebaseInit::isFirebaseInitialized = true;
    ads->Init();
    net->Fire(AdEvent::InitializationCompleted);
    net->rewardedAvailable = true;
    h.Step();
    EXPECT_EQ(h.audio().musicTrack, "chapter1");
    EXPECT_EQ(h.audio().volumes["Music"], 1.f) << "the saved switches hold in a scene opened straight into play";

    GameController* game = Game();
    // Belongs to the first scene. The lose step refreshes `game` after its reload but not `bar`,
    // so `bar` must not be used from then on.
    CatSlotController* bar = game->catSlotController.get();
    struct Step {
        const char* event;
        std::function<void()> act;
        // These must all occur in the step; their order and any other sounds are not checked.
        std::vector<std::string> heard;
    };
    // The order matters: the undo needs the pick before it, and the second hint must follow the
    // first one's triple to count as a combo step.
    const std::vector<Step> steps{
        {"pick", [&] { Tap(TileToTap(true)->node()); }, {"clickPiece"}},
        {"undo", [&] { Tap(game->undoButton->node()); }, {"undo"}},
        {"hint and its triple", [&] { Tap(game->hintButton->node()); }, {"hint", "clickPiece", "match3"}},
        {"combo step", [&] { Tap(game->hintButton->node()); }, {"hint", "match3", "combo"}},
        {"shuffle", [&] { Tap(game->shuffleButton->node()); }, {"shuffle"}},
        {"extra cell",
         [&] {
             Tap(bar->btnAddCell.get());
             h.Advance(0.4);
             h.Tap(h.engine().activeScene()->root()->FindDescendant("GetFreeButton"));
             WatchVideo();
         },
         {"popup", "button", "unlock"}},
        {"win",
         [&] {
             for (int taps = 0; !game->hasWon() && taps < 400 && !game->unpickedTiles.empty(); ++taps) {
                 TileController* t = TileToTap(false);
                 ASSERT_NE(t, nullptr);
                 Tap(t->node());
             }
             // The loop also ends when the board is empty, while the last tiles may still be on
             // their way, so the win is waited for.
             ASSERT_TRUE(h.StepUntil([&] { return game->hasWon(); }, 240));
             // Time for the popup and the confetti to sound within this step, since the log is
             // cleared before the next.
             h.Advance(0.5);
         },
         {"win", "popup", "confetti"}},
        {"reward",
         [&] {
             ASSERT_TRUE(h.StepUntil(
                 [] {
                     return PopupRewardController::Instance() &&
                            PopupRewardController::Instance()->node()->activeSelf();
                 },
                 600));
         },
         {"reward"}},
        {"lose",
         [&] {
             // The reward taken, another level, opened afresh: seven picks and never a triple.
             PopupRewardController::Instance()->OnOkayClicked();
             h.Advance(3);
             data.levelPlaying = 5;
             h.engine().LoadScene("Gameplay");
             h.Step(2);
             game = Game();
             ASSERT_TRUE(h.StepUntil([&] { return Game() && Game()->playing(); }, 120));
             // Seven picks with at most two of a type fill the bar; the cell earned earlier does
             // not carry over to this level.
             for (int taps = 0; taps < 7 && !game->hasLost(); ++taps) {
                 TileController* t = TileToTap(true);
                 ASSERT_NE(t, nullptr);
                 Tap(t->node());
             }
             ASSERT_TRUE(game->hasLost());
         },
         {"lose"}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.event);
        // Cleared for each step, or a sound from an earlier one would satisfy the check.
        h.audio().played.clear();
        step.act();
        // An ASSERT inside a step only leaves that step's function, so the table has to be stopped
        // here before later steps act on a broken state.
        if (HasFatalFailure()) return;
        const auto& played = h.audio().played;
        for (const std::string& sound : step.heard)
            EXPECT_NE(std::find(played.begin(), played.end(), sound), played.end())
                << "no \"" << sound << "\" at the " << step.event << "; heard " << ::testing::PrintToString(played);
    }
    // The lose step loads the scene again within the same chapter, and even then no second entry
    // may appear.
    EXPECT_EQ(h.audio().tracks, std::vector<std::string>{"chapter1"}) << "one chapter, one loop, never restarted";
}

}  // namespace
}  // namespace kestrune
