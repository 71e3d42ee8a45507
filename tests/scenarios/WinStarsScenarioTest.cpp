// The win screen's stars through the real play scene: level 1 won by taps with no help, after
// an undo, and after a revival; the stars earned pop in one by one, each with its sound, and
// the places of the others stay empty.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "app/SceneLoader.h"
#include "app/scenes/GameScenes.h"
#include "data/DataManager.h"
#include "engine/core/Node.h"
#include "engine/testing/Harness.h"
#include "engine/ui/EventSystem.h"
#include "gameplay/CatSlotController.h"
#include "gameplay/GameController.h"
#include "gameplay/TileController.h"
#include "gameplay/model/ModelBot.h"
#include "services/FirebaseInit.h"
#include "ui/ScreenServices.h"
#include "ui/WinScreenController.h"
#include "ui/WinStars.h"

namespace kestrune {
namespace {

// Checks the star count twice: first as a bare rule, from helps and revivals to stars, then in
// games played to the win, where the win screen must show the right count. In the table 1 help and
// 5 helps both give 2, so the number of helps makes no difference, and 3 helps with 2 revivals
// give 1, as a revival outweighs them. The scene test replays level 1 for each case through
// PlayLevel1, which lets the case step in once after the first tap.
TEST(WinStarsRule, CleanWinsGetThreeHelpsTwoARevivalOne) {
    struct Case {
        int helps, revivals, stars;
    } cases[] = {{0, 0, 3}, {1, 0, 2}, {5, 0, 2}, {0, 1, 1}, {3, 2, 1}};
    for (const Case& c : cases)
        EXPECT_EQ(WinStars::Earned(c.helps, c.revivals), c.stars) << c.helps << " helps, " << c.revivals << " revivals";
}

class WinStarsScenario : public ::testing::Test {
protected:
    WinStarsScenario() {
        DataManager::Unload();
        FirebaseInit::ResetRunState();
        SceneLoader::OnSceneLoaded = {};
        RegisterGameScenes(h.engine());
    }
    ~WinStarsScenario() override { DataManager::Unload(); }

    GameController* Game() { return ScreenServices::PlayingGame(); }
    [[nodiscard]] bool Hittable(TileController* tile) {
        engine::Node* top = engine::EventSystem::Current()->RaycastTop(h.CenterOf(tile->node()));
        return top && (top == tile->node() || tile->node()->IsAncestorOf(top));
    }
    // The bot's choice can be covered by another node, so the first revealed tile that takes a tap
    // stands in; null when there is none.
    TileController* NextTap(ModelBot& bot) {
        if (TileController* t = Game()->TileAt(bot.ChooseTap(*Game()->rules())); t && Hittable(t)) return t;
        for (const auto& t : Game()->unpickedTiles)
            if (t && t->state == TileState::Revealed && Hittable(t.get())) return t.get();
        return nullptr;
    }
    void Settle() {
        h.StepUntil([&] { return !Game()->catSlotController->AnyTileMoving() && !Game()->performingHelpItemAction(); },
                    240);
    }
    // Plays level 1 by taps, `meanwhile` run after the first tap has landed.
    void PlayLevel1(const std::function<void(GameController&)>& meanwhile) {
        // Loading the scene and resetting the level and the stock each time lets one test play
        // several games in a row, whatever the last one left.
        h.engine().LoadScene("Gameplay");
        DataManager& data = DataManager::Instance();
        data.finishTutorialMap2 = data.showedTutorial1 = data.showedTutorial2 = true;
        data.chapterPlaying = 0;
        data.levelPlaying = 0;
        data.undoCount = data.hintCount = data.shuffleCount = 4;
        h.Step(2);
        GameController* game = Game();
        ASSERT_NE(game, nullptr);
        ModelBot bot(PlayPolicy{}, 1);
        for (int taps = 0; !game->hasWon() && taps < 200; ++taps) {
            // The last tiles may still be on their way. These idle frames count as taps too, so
            // the loop is bounded either way.
            if (game->unpickedTiles.empty()) {
                h.Step();
                continue;
            }
            TileController* tile = NextTap(bot);
            ASSERT_NE(tile, nullptr);
            h.Tap(tile->node());
            h.Step();
            Settle();
            // An empty function means no help. The first tap has settled by now, so an undo has a
            // tile to take back.
            if (taps == 0 && meanwhile) {
                meanwhile(*game);
                h.Step();
                Settle();
            }
        }
        ASSERT_TRUE(h.StepUntil([&] { return game->hasWon(); }, 240)) << "the level was not won";
    }

    engine::test::Harness h;
};

TEST_F(WinStarsScenario, TheStarsCountHowTheLevelWasWonAndPopInWithTheirSound) {
    struct Case {
        const char* how;
        std::function<void(GameController&)> meanwhile;
        int stars;
    };
    const Case cases[] = {
        {"no help", nullptr, 3},
        {"an undo", [](GameController& g) { g.UndoOnClick(); }, 2},
        {"a revival", [](GameController& g) { g.Revive(); }, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        PlayLevel1(c.meanwhile);
        if (HasFatalFailure()) return;
        auto* win = dynamic_cast<WinScreenController*>(Game()->winScreen.get());
        ASSERT_NE(win, nullptr);
        ASSERT_TRUE(h.StepUntil([&] { return win->IsOpen(); }, 240));
        WinStars* stars = win->stars.get();
        ASSERT_NE(stars, nullptr);
        EXPECT_EQ(stars->count(), c.stars);
        // "combo" is also heard in play, and the log is not cleared between the cases, so only the
        // growth since `before` belongs to the stars.
        const auto heard = [&] { return std::count(h.audio().played.begin(), h.audio().played.end(), "combo"); };
        const auto before = heard();
        // Long enough for all three places, so that a star too many would show as well as one
        // missing.
        h.Advance(WinStars::kFirstDelay + WinStars::kStepSeconds * 3 + WinStars::kPopSeconds + 0.2);
        for (int i = 0; i < WinStars::kMaxStars; ++i) {
            const engine::Node* earned = stars->stars[static_cast<size_t>(i)].get();
            ASSERT_NE(earned, nullptr);
            // With 2 stars earned, places 0 and 1 are active and place 2 is not.
            EXPECT_EQ(earned->activeInHierarchy(), i < c.stars) << "star " << i;
            if (i < c.stars) {
                EXPECT_NEAR(earned->localScale.x, 1.f, 1e-3) << "star " << i << " did not finish its pop";
            }
        }
        EXPECT_EQ(heard() - before, c.stars) << "one sound a star";
    }
}

}  // namespace
}  // namespace kestrune
