// The play scene's screens through the real "Gameplay" scene: the win screen's total, bar,
// reward and Next; the interstitial rules; the lose screen's revival countdown around a video;
// the pause screen; the back key on each; and what a screen hides of the play beneath it.
#include <gtest/gtest.h>

#include <string>

#include "app/SceneLoader.h"
#include "app/scenes/GameScenes.h"
#include "content/GameInformation.h"
#include "engine/core/Engine.h"
#include "engine/platform/ScreenSaver.h"
#include "engine/ui/CanvasGroup.h"
#include "gameplay/CatSlotController.h"
#include "gameplay/GameController.h"
#include "gameplay/MapSpawner.h"
#include "gameplay/TileController.h"
#include "services/DesktopAdNetwork.h"
#include "tests/app/PlayScreensFixture.h"
#include "ui/LoseScreenController.h"
#include "ui/PauseController.h"
#include "ui/PressBackKeyController.h"
#include "ui/WinScreenController.h"

namespace kestrune::test {
namespace {

using engine::Key;

TEST_F(PlayScreens, AFullBarHandsOutARewardAndStartsTheTotalAgain) {
    StartLevelScoring(3, 700);
    DataManager& d = DataManager::Instance();
    d.currentTotalScore = 9500;
    const int stocksBefore = d.undoCount + d.hintCount + d.shuffleCount;
    ClearTriple();
    ASSERT_EQ(Game()->score(), 700);
    WinScreenController* win = Win();
    win->Show(true);
    EXPECT_FLOAT_EQ(win->scoreBar->value(), 0.95f);  // the total before this win
    h.Step();
    EXPECT_EQ(d.currentTotalScore, 10200);
    EXPECT_FALSE(win->nextButton->interactable);
    EXPECT_FALSE(win->menuButton->interactable);
    h.Advance(1.05);
    EXPECT_EQ(win->scoreProgressText->text, "10200/10000");
    EXPECT_FLOAT_EQ(win->scoreBar->value(), 1.f);
    EXPECT_TRUE(win->handingOutReward());
    h.Advance(win->rewardBoxOpenEffectSeconds + 0.1);
    ASSERT_EQ(services.rewards.size(), 1u);
    const int quantity = services.rewards[0].first;
    EXPECT_TRUE(quantity == 1 || quantity == 2);
    EXPECT_EQ(d.undoCount + d.hintCount + d.shuffleCount, stocksBefore + quantity);
    EXPECT_EQ(d.currentTotalScore, 0);
    EXPECT_TRUE(win->nextButton->interactable);
    EXPECT_TRUE(win->menuButton->interactable);
    services.pendingDouble();  // the doubled reward adds the same once more
    EXPECT_EQ(d.undoCount + d.hintCount + d.shuffleCount, stocksBefore + 2 * quantity);
}

// The win panel's lines: the score stands clear between the chapter's name and the reward bar.
TEST_F(PlayScreens, TheWinScoreLineOverlapsNeitherTheChapterNorTheRewardCaption) {
    StartLevel(0);
    Win()->Show(true);
    h.Step();
    engine::Node* panel = Win()->panelContent.get();
    const engine::Rect score = panel->FindChild("Score")->WorldRect();
    engine::Node* reward = panel->FindChild("RewardPanel");
    ASSERT_NE(reward, nullptr);
    for (engine::Node* other : {panel->FindChild("Chapter"), reward->FindChild("Caption")}) {
        ASSERT_NE(other, nullptr);
        const engine::Rect r = other->WorldRect();
        EXPECT_TRUE(score.yMax() <= r.yMin() || score.yMin() >= r.yMax()) << other->name();
    }
}

// The level's score counts up from 0 as the screen comes in, and ends on the score itself; a
// second showing counts the score as it is then from 0 again.
TEST_F(PlayScreens, TheWinScoreCountsUp) {
    StartLevelScoring(0, 900);
    ClearTriple();
    ASSERT_EQ(Game()->score(), 900);
    Win()->Show(false);
    EXPECT_EQ(Win()->txtScore->text, "0");
    h.Advance(WinScreenController::kScoreCountSeconds / 3);
    const int midway = std::stoi(Win()->txtScore->text);
    EXPECT_GT(midway, 0);
    EXPECT_LT(midway, 900);
    h.Advance(WinScreenController::kScoreCountSeconds);
    EXPECT_EQ(Win()->txtScore->text, "900");
    ClearTriple();
    ASSERT_EQ(Game()->score(), 1800);
    Win()->Show(false);
    EXPECT_EQ(Win()->txtScore->text, "0");
    h.Advance(WinScreenController::kScoreCountSeconds + 0.1f);
    EXPECT_EQ(Win()->txtScore->text, "1800");
}

TEST_F(PlayScreens, AReplayedLevelAddsNothingToTheTotal) {
    StartLevelScoring(0, 900);
    DataManager& d = DataManager::Instance();
    d.currentTotalScore = 4000;
    ClearTriple();
    Win()->Show(false);
    h.Advance(1.2);
    EXPECT_EQ(d.currentTotalScore, 4000);
    EXPECT_FLOAT_EQ(Win()->scoreBar->value(), 0.4f);
    EXPECT_EQ(Win()->scoreProgressText->text, "4000/10000");
    EXPECT_TRUE(services.rewards.empty());
    EXPECT_TRUE(Win()->nextButton->interactable);
}

TEST_F(PlayScreens, NextNeverSelectsALevelThatDoesNotExist) {
    // The shipped chapter has 10 levels; a second, endless chapter follows it in some cases.
    struct Case {
        bool tutorial1, tutorial2, finished;
        int chapter, level;
        bool endlessSecondChapter;
        int nextChapter, nextLevel;
        bool finishedAfter;
    } cases[] = {
        {false, false, false, 0, 0, false, 0, 1, false},  // map 1 left unfinished
        {true, false, false, 0, 0, false, 0, 1, false},   // map 1 -> map 2
        {true, true, false, 0, 1, false, 0, 0, true},     // map 2 -> level 1 of chapter 1
        {true, true, true, 0, 4, false, 0, 5, true},
        {true, true, true, 0, 9, true, 1, 0, true},   // the chapter's last -> the next chapter
        {true, true, true, 0, 9, false, 0, 9, true},  // the last of the last: played again
        {true, true, true, 1, 9, true, 1, 0, true},   // the endless chapter counts again
    };
    for (const Case& c : cases) {
        StartLevel(0);
        GameInformation* catalogue = GameInformation::Instance();
        catalogue->chapterInfos.resize(1);
        catalogue->chapterInfos[0].levelInfos.resize(10);
        if (c.endlessSecondChapter) {
            ChapterInfo endless = catalogue->chapterInfos[0];
            endless.chapterID = 1;
            endless.isInfinite = true;
            catalogue->chapterInfos.push_back(endless);
        }
        DataManager& d = DataManager::Instance();
        d.showedTutorial1 = c.tutorial1;
        d.showedTutorial2 = c.tutorial2;
        d.finishTutorialMap2 = c.finished;
        d.chapterPlaying = c.chapter;
        d.levelPlaying = c.level;
        Win()->NextOnClick();
        EXPECT_EQ(d.chapterPlaying, c.nextChapter) << c.chapter << "/" << c.level;
        EXPECT_EQ(d.levelPlaying, c.nextLevel) << c.chapter << "/" << c.level;
        EXPECT_EQ(d.finishTutorialMap2, c.finishedAfter);
        FinishChange();
        d.showedTutorial1 = d.showedTutorial2 = d.finishTutorialMap2 = true;
    }
}

TEST_F(PlayScreens, InterstitialsFollowThePlaysTheTutorialAndTheRatingPrompt) {
    struct Case {
        bool finished;
        int playCount;
        bool ready, ratePromptOpen;
        int winAds, loseAds, pauseAds;
    } cases[] = {
        {true, 4, true, false, 1, 1, 1},   // playCount equal to the minimum is enough
        {true, 3, true, false, 0, 0, 0},   // too few plays
        {true, 9, false, false, 0, 0, 0},  // nothing ready
        {true, 9, true, true, 0, 1, 1},    // the rating prompt keeps the win screen's ad away
        {false, 9, true, false, 0, 0, 1},  // the pause screen does not wait for the tutorial
    };
    for (const Case& c : cases) {
        StartLevel(2);
        DataManager& d = DataManager::Instance();
        d.finishTutorialMap2 = c.finished;
        d.playCount = c.playCount;
        services.interstitialReady = c.ready;
        services.ratePromptOpen = c.ratePromptOpen;
        services.interstitials = 0;
        Win()->Show(false);
        h.Advance(0.4);
        EXPECT_EQ(services.interstitials, c.winAds) << "win " << c.playCount;
        services.interstitials = 0;
        Lose()->Show();
        h.Advance(0.4);
        EXPECT_EQ(services.interstitials, c.loseAds) << "lose " << c.playCount;
        services.interstitials = 0;
        Pause()->Show();
        h.Advance(0.4);
        EXPECT_EQ(services.interstitials, c.pauseAds) << "pause " << c.playCount;
        d.finishTutorialMap2 = true;
    }
}

TEST_F(PlayScreens, TheRevivalCountdownStandsStillWhileAVideoPlays) {
    StartLevel(2);
    LoseScreenController* lose = Lose();
    services.rewardedReady = true;

    // Watched to the end: the screen closes, play goes on, the countdown never ends.
    Game()->LoseGame();
    h.Advance(1.0);
    EXPECT_EQ(PlayAlpha(), 0.f);
    h.Tap(lose->btnRevive.get());
    EXPECT_TRUE(lose->countdown().IsPaused());
    h.Advance(3.0);
    EXPECT_TRUE(lose->revivalOffered()) << "the countdown waits for the video";
    services.FinishVideo();
    h.Advance(0.4);
    EXPECT_FALSE(lose->node()->activeSelf());
    EXPECT_TRUE(Game()->playing());
    EXPECT_FALSE(Game()->hasLost());
    EXPECT_EQ(PlayAlpha(), 1.f);
    h.Advance(3.5);
    EXPECT_FALSE(lose->notReviveBtns->activeSelf());

    // Closed early: the countdown goes on from where it stood and runs out at 3 s in all.
    Game()->LoseGame();
    h.Advance(1.0);
    h.Tap(lose->btnRevive.get());
    h.Advance(5.0);
    services.CloseVideoEarly();
    h.Advance(1.5);
    EXPECT_TRUE(lose->revivalOffered());
    h.Advance(0.7);
    EXPECT_FALSE(lose->revivalOffered());
    EXPECT_TRUE(lose->notReviveBtns->activeSelf());
    EXPECT_TRUE(lose->txtTryAgain->activeSelf());
    EXPECT_TRUE(lose->node()->activeSelf());
    EXPECT_EQ(services.videos, 2);
}

TEST_F(PlayScreens, WithNoVideoReadyReviveDoesNothingAndTheCountdownRunsOn) {
    StartLevel(2);
    LoseScreenController* lose = Lose();
    Game()->LoseGame();
    h.Advance(1.0);
    h.Tap(lose->btnRevive.get());
    EXPECT_EQ(services.videos, 0);
    h.Advance(2.2);
    EXPECT_TRUE(lose->notReviveBtns->activeSelf());
    EXPECT_FALSE(Game()->playing());
}

// The lose screen names the level's chapter as the pause and win screens do, and the revival
// countdown bar, which drains, goes with the offer once it has run out.
TEST_F(PlayScreens, TheLoseScreenNamesTheChapterAndDropsTheSpentCountdown) {
    StartLevel(2);
    LoseScreenController* lose = Lose();
    Game()->LoseGame();
    h.Advance(0.5);
    EXPECT_EQ(lose->txtChapter->text, GameInformation::Instance()->chapterInfos[0].chapterName());
    EXPECT_TRUE(lose->decorTheme->node()->activeSelf()) << "the chapter's decoration band";
    EXPECT_TRUE(lose->reviveCountDownSlider->node()->activeSelf());
    // The bar shows the time left: it drains.
    const float early = lose->reviveCountDownSlider->value();
    h.Advance(1.0);
    EXPECT_GT(early, 0.5f);
    EXPECT_LT(lose->reviveCountDownSlider->value(), early - 0.2f);
    h.Advance(LoseScreenController::kReviveSeconds + 0.5);
    ASSERT_TRUE(lose->notReviveBtns->activeSelf());
    EXPECT_FALSE(lose->reviveCountDownSlider->node()->activeSelf());
    lose->Show();  // a second loss offers the revival again, with its countdown
    EXPECT_TRUE(lose->reviveCountDownSlider->node()->activeSelf());
}

TEST_F(PlayScreens, TheBackKeyNeverResumesALostLevel) {
    StartLevel(2);
    Game()->LoseGame();
    h.Advance(0.5);
    for (int i = 0; i < 3; ++i) Back();  // during the offer and after it ran out
    h.Advance(3.0);
    Back();
    EXPECT_TRUE(Lose()->node()->activeSelf());
    EXPECT_FALSE(Pause()->node()->activeSelf());
    EXPECT_FALSE(Game()->playing());
    EXPECT_TRUE(Game()->hasLost());
    EXPECT_EQ(PlayAlpha(), 0.f);
}

TEST_F(PlayScreens, TheBackKeyOnTheWinScreenGoesToTheMenuAndNeverPauses) {
    // A tutorial map: no Menu on the screen, the back key does nothing.
    DataManager& d = DataManager::Instance();
    d.finishTutorialMap2 = d.showedTutorial2 = false;
    StartLevel(0);
    Win()->Show(false);
    h.Advance(0.5);
    Back();
    Back();
    EXPECT_TRUE(Win()->IsOpen());
    EXPECT_FALSE(Pause()->node()->activeSelf());
    EXPECT_FALSE(SceneLoader::isLoading());

    // A chapter level: the back key is the Menu button.
    d.finishTutorialMap2 = d.showedTutorial2 = true;
    StartLevel(2);
    Win()->Show(false);
    h.Advance(0.5);
    h.TapKey(Key::Escape);
    h.Step();
    EXPECT_FALSE(Pause()->node()->activeSelf());
    FinishChange();
    EXPECT_EQ(ActiveScene(), SceneLoader::SceneMainMenu);
}

TEST_F(PlayScreens, PauseShowsTheLevelInItsChapterAndHidesThePlay) {
    StartLevel(4);
    h.Tap(Game()->btnPause.get());
    h.Advance(0.4);
    PauseController* pause = Pause();
    EXPECT_EQ(pause->txtLevel->text, "Level 5");
    EXPECT_FALSE(Game()->playing());
    EXPECT_EQ(PlayAlpha(), 0.f);
    EXPECT_EQ(Game()->animatedTileContainer->GetComponent<engine::CanvasGroup>()->alpha, 0.f);
    Back();  // the back key continues
    EXPECT_FALSE(pause->node()->activeSelf());
    EXPECT_TRUE(Game()->playing());
    EXPECT_EQ(PlayAlpha(), 1.f);
    // The first screen of the day starts the cross-promotion count again.
    EXPECT_TRUE(DataManager::Instance().lastDayShowLumadelBanner.IsToday());
}

// The screensaver is held off while the level is played and at no other moment: not behind the
// pause screen, an offer popup, the window in the background, the lose screen or the menu.
TEST_F(PlayScreens, TheScreensaverIsHeldOffOnlyWhileTheLevelIsPlayed) {
    engine::ScreenSaver saver;
    h.engine().SetService<engine::ScreenSaver>(&saver);
    StartLevel(4);
    h.Step();
    EXPECT_TRUE(saver.heldOff()) << "in play";
    h.Tap(Game()->btnPause.get());
    h.Advance(0.4);
    EXPECT_FALSE(saver.heldOff()) << "paused";
    Back();
    EXPECT_TRUE(saver.heldOff()) << "play goes on";
    DataManager::Instance().undoCount = 0;
    h.Tap(Game()->undoButton->node());  // no undo left: the offer of more opens
    h.Advance(0.4);
    EXPECT_FALSE(saver.heldOff()) << "the offer popup is open";
    Back();
    EXPECT_TRUE(saver.heldOff()) << "the offer closed";
    h.engine().SendApplicationPause(true);
    h.Step();
    EXPECT_FALSE(saver.heldOff()) << "the window went to the background";
    h.engine().SendApplicationPause(false);
    h.Step();
    EXPECT_TRUE(saver.heldOff()) << "back in front";
    Game()->LoseGame();
    h.Step();
    EXPECT_FALSE(saver.heldOff()) << "lost";
    Game()->Revive();
    h.Advance(0.4);
    h.LoadScene(SceneLoader::SceneMainMenu);
    h.Step(2);
    EXPECT_FALSE(saver.heldOff()) << "the menu";
    h.engine().SetService<engine::ScreenSaver>(nullptr);
}

// Every shipped level: the whole stack stays inside the board's area, and the bar keeps one width.
TEST_F(PlayScreens, EveryCatalogueLevelFitsItsAreaAndTheBarKeepsOneWidth) {
    StartLevel(0);
    const auto levels = static_cast<int>(GameInformation::Instance()->chapterInfos[0].levelInfos.size());
    float barWidth = 0;
    for (int level = 0; level < levels; ++level) {
        StartLevel(level);
        h.Step();
        GameController* game = Game();
        const engine::Rect area{-game->boardAreaSize.x / 2, 110 - game->boardAreaSize.y / 2, game->boardAreaSize.x,
                                game->boardAreaSize.y};
        for (const auto& t : game->unpickedTiles) {
            const engine::Rect r = t->node()->WorldRect();
            EXPECT_GE(r.xMin(), area.xMin()) << "level " << level;
            EXPECT_LE(r.xMax(), area.xMax()) << "level " << level;
            EXPECT_GE(r.yMin(), area.yMin()) << "level " << level;
            EXPECT_LE(r.yMax(), area.yMax()) << "level " << level;
        }
        const float width = game->catSlotController->node()->WorldRect().width;
        if (level == 0) barWidth = width;
        EXPECT_FLOAT_EQ(width, barWidth) << "level " << level;
    }
}

// The banner strip runs along the bottom of the play scene: the help buttons (with their stock
// badges) stand clear above it and below the bar.
TEST_F(PlayScreens, TheHelpButtonsStandBetweenTheBarAndTheBannerStrip) {
    StartLevel(0);
    h.Step();
    const float bannerTop = -960 + DesktopAdNetwork::kBannerHeight;
    const float barBottom = Game()->catSlotController->node()->WorldRect().yMin();
    for (engine::Button* b : {Game()->undoButton.get(), Game()->hintButton.get(), Game()->shuffleButton.get()}) {
        ASSERT_NE(b, nullptr);
        EXPECT_GT(b->node()->WorldRect().yMin(), bannerTop) << b->node()->name();
        EXPECT_LT(b->node()->FindChild("Badge")->WorldRect().yMax(), barBottom) << b->node()->name();
    }
}

}  // namespace
}  // namespace kestrune::test
