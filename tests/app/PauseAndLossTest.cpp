// The end of a level against the pause screen and the ads, through the real play scene: the pause
// while the losing seventh tile flies (paused before its landing, and landing before the pause
// takes hold), the revival offer standing still behind whatever full-screen ad covers the game,
// and the level's number, the same on the play screen and on every screen over it.
#include <gtest/gtest.h>

#include <string>

#include "content/GameInformation.h"
#include "engine/ui/EventSystem.h"
#include "gameplay/CatSlotController.h"
#include "gameplay/TileController.h"
#include "tests/app/PlayScreensFixture.h"
#include "ui/LocalizedText.h"

namespace kestrune::test {
namespace {

class PauseAndLoss : public PlayScreens {
protected:
    [[nodiscard]] bool Hittable(TileController* tile) {
        engine::Node* top = engine::EventSystem::Current()->RaycastTop(h.CenterOf(tile->node()));
        return top && (top == tile->node() || tile->node()->IsAncestorOf(top));
    }
    // A tile the player can tap whose kind the bar holds fewer than two of: never a triple.
    TileController* NoTripleTile() {
        for (const auto& t : Game()->unpickedTiles)
            if (t->state == TileState::Revealed && Game()->catSlotController->CountOfType(t->typeId()) < 2 &&
                Hittable(t.get()))
                return t.get();
        return nullptr;
    }
    // Six tiles tapped and landed: the next tile of a kind not completed fills the bar.
    void FillTheBarButOne() {
        CatSlotController* bar = Game()->catSlotController.get();
        for (int taps = 0; taps < bar->maxTile() - 1; ++taps) {
            TileController* tile = NoTripleTile();
            ASSERT_NE(tile, nullptr) << "no tile left that avoids a triple";
            h.Tap(tile->node());
            ASSERT_TRUE(h.StepUntil([&] { return !bar->AnyTileMoving(); }, 120));
        }
        ASSERT_EQ(bar->pickedTiles().size(), static_cast<size_t>(bar->maxTile() - 1));
    }
    // A covering ad holds the offer whatever its length; once it has closed the offer runs on.
    void ExpectTheOfferWaitsBehindTheAd(double leftAfterwards) {
        LoseScreenController* lose = Lose();
        ASSERT_TRUE(services.fullScreenAdShowing);
        h.Advance(LoseScreenController::kReviveSeconds + 3);
        EXPECT_TRUE(lose->revivalOffered()) << "the offer ran out behind the ad";
        services.fullScreenAdShowing = false;
        h.Advance(leftAfterwards - 0.3);
        EXPECT_TRUE(lose->revivalOffered()) << "the offer did not get its seconds back";
        h.Advance(0.6);
        EXPECT_FALSE(lose->revivalOffered());
        EXPECT_TRUE(lose->notReviveBtns->activeSelf());
    }
};

// The pause screen stops play when its entrance ends (0.22 s), a tile flies 0.4 s. Paused first,
// the landing's loss is settled when play goes on; landed first, the lose screen stands and the
// pause screen gives way without handing play back (nor showing its ad over the offer).
TEST_F(PauseAndLoss, PausingWhileTheLosingTileFliesEndsOnTheLoseScreen) {
    struct Case {
        const char* what;
        double pauseAfter;  // seconds into the flight
        bool pausedFirst;
    } cases[] = {
        {"paused before the landing", 0.0, true},
        {"the landing before the pause takes hold", 0.3, false},
        {"pause asked for on the lose screen", 0.6, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StartLevel(5);
        DataManager::Instance().playCount = 9;
        services.interstitialReady = true;
        services.interstitialCovers = true;
        services.fullScreenAdShowing = false;
        services.interstitials = 0;
        FillTheBarButOne();
        TileController* last = NoTripleTile();
        ASSERT_NE(last, nullptr);
        h.Tap(last->node());
        h.Advance(c.pauseAfter);
        h.Tap(Game()->btnPause.get());
        if (!c.pausedFirst) h.TapKey(engine::Key::Escape);  // the back key pauses too
        h.Advance(1.0);
        CatSlotController* bar = Game()->catSlotController.get();
        EXPECT_EQ(bar->pickedTiles().size(), static_cast<size_t>(bar->maxTile()));
        if (c.pausedFirst) {
            ASSERT_TRUE(Pause()->node()->activeSelf());
            EXPECT_FALSE(Lose()->node()->activeSelf()) << "the loss waits for play to go on";
            EXPECT_FALSE(Game()->hasLost());
            services.fullScreenAdShowing = false;  // the pause screen's ad is closed
            h.Tap(Pause()->panelContent->FindDescendant("ContinueButton"));
            h.Advance(0.6);
        }
        EXPECT_TRUE(Game()->hasLost()) << "bar full and nothing to end the level";
        EXPECT_TRUE(Lose()->node()->activeSelf());
        EXPECT_FALSE(Pause()->node()->activeSelf());
        EXPECT_EQ(services.interstitials, 1) << "one ad: the pause screen's or the lose screen's";
        if (services.fullScreenAdShowing) ExpectTheOfferWaitsBehindTheAd(LoseScreenController::kReviveSeconds - 0.3);
        else EXPECT_TRUE(Lose()->revivalOffered());
    }
}

// Whoever opened it (the lose screen itself, the pause screen or an offer's video before the
// loss, anything during the offer), a full-screen ad covering the game holds the countdown.
TEST_F(PauseAndLoss, TheRevivalOfferStandsStillBehindAnyFullScreenAd) {
    struct Case {
        const char* who;
        bool ownInterstitial;
        double coverAfter;  // seconds after the lose screen is in; < 0: up before the loss
        double left;        // seconds of the offer left once the ad has closed
    } cases[] = {
        {"the lose screen's own interstitial", true, 0, 3 - 0.25},  // shown once the screen is in
        {"an ad up before the level was lost", false, -1, 3},
        {"an ad opened during the offer", false, 1.0, 3 - 0.3 - 1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.who);
        StartLevel(2);
        DataManager::Instance().playCount = 9;
        services.interstitialReady = c.ownInterstitial;
        services.interstitialCovers = true;
        services.fullScreenAdShowing = c.coverAfter < 0;
        Game()->LoseGame();
        h.Advance(0.3);  // the screen is in
        if (c.coverAfter > 0) {
            h.Advance(c.coverAfter);
            services.fullScreenAdShowing = true;
        }
        ExpectTheOfferWaitsBehindTheAd(c.left);
    }
}

// "Level 300" on the play screen is "Level 300" on the win, lose and pause screens too.
TEST_F(PauseAndLoss, EveryScreenNamesTheLevelAsThePlayScreenDoes) {
    struct Case {
        int chapter, level;
        bool tutorial;
        std::string title;
    } cases[] = {
        {5, 49, false, "Level 300"},
        {1, 0, false, "Level 51"},
        {6, 3, false, "Level \u221E"},  // the endless chapter
        {0, 0, true, "tutorial 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        DataManager& d = DataManager::Instance();
        d.finishTutorialMap2 = d.showedTutorial1 = d.showedTutorial2 = !c.tutorial;
        StartLevel(c.level, c.chapter);
        const GameInformation* catalogue = GameInformation::Instance();
        ASSERT_EQ(d.chapterPlaying, c.chapter) << "the shipped catalogue has this chapter";
        const std::string chapter =
            c.tutorial ? Translate("tutorial") : catalogue->chapterInfos[static_cast<size_t>(c.chapter)].chapterName();
        EXPECT_EQ(Game()->levelText->text, c.title);
        EXPECT_EQ(Game()->chapterText->text, chapter);
        Pause()->Show();
        h.Advance(0.4);
        EXPECT_EQ(Pause()->txtLevel->text, c.title) << "pause";
        EXPECT_EQ(Pause()->txtChapter->text, chapter) << "pause";
        EXPECT_EQ(Pause()->decorTheme->node()->activeSelf(), !c.tutorial) << "a tutorial map has no chapter band";
        Back();
        Game()->LoseGame();
        h.Advance(0.4);
        EXPECT_EQ(Lose()->txtLevel->text, c.title) << "lose";
        EXPECT_EQ(Lose()->txtChapter->text, chapter) << "lose";
        Win()->Show(false);
        h.Advance(0.4);
        EXPECT_EQ(Win()->txtLevel->text, c.title) << "win";
        EXPECT_EQ(Win()->txtChapter->text, chapter) << "win";
    }
}

}  // namespace
}  // namespace kestrune::test
