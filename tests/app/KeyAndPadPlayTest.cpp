// The game played without a pointer: the real play scene driven only by SDL's own events (keys
// pushed into SDL's queue, a virtual game pad that SDL announces and reports), through the
// window's translator. A level of chapter 1 won, a help item used and the pause screen opened
// and closed by keys alone and by the pad alone, and both tutorial maps finished by keys,
// also by Enter pressed fast through their step changes in both window shapes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "engine/backends/sdl/SdlInputFeed.h"
#include "engine/ui/Camera.h"
#include "engine/ui/FocusNavigator.h"
#include "gameplay/TileController.h"
#include "gameplay/model/ModelBot.h"
#include "tests/app/PlayScreensFixture.h"
#include "tutorial/ForceClickController.h"
#include "tutorial/TutorialController.h"

namespace kestrune::test {
namespace {

using engine::Key;
using Feed = engine::SdlInputFeed;

class KeyAndPadPlay : public PlayScreens {
protected:
    void SetUp() override {
        PlayScreens::SetUp();
        if (!feed.ready()) GTEST_SKIP() << "SDL's event queue is not available: " << feed.why();
    }

    // One press of a key or a pad button: down, a frame, up, a frame, as SDL reports them.
    void Press(Key key) {
        if (pad) {
            feed.SetPadButton(PadButtonOf(key), true);
            Deliver();
            feed.SetPadButton(PadButtonOf(key), false);
        } else {
            feed.PushKey(key, true);
            Deliver();
            feed.PushKey(key, false);
        }
        Deliver();
    }
    void Deliver() {
        (void)feed.Pump(h.input());
        h.Step();
    }
    static int PadButtonOf(Key key) {
        switch (key) {
            case Key::UpArrow: return Feed::DpadUp;
            case Key::DownArrow: return Feed::DpadDown;
            case Key::LeftArrow: return Feed::DpadLeft;
            case Key::RightArrow: return Feed::DpadRight;
            case Key::Return: return Feed::A;
            case Key::Escape: return Feed::B;
            case Key::H: return Feed::Y;
            case Key::P: return Feed::Start;
            default: ADD_FAILURE() << "no pad button for " << engine::KeyName(key); return Feed::A;
        }
    }
    engine::FocusNavigator& Focus() { return h.ui().focus(); }

    // Moves the focus onto `target` by arrows alone: the shortest run of arrows the navigation
    // rule allows, found on the choices of the moment, then pressed.
    bool FocusOnto(engine::Node* target) {
        if (!Focus().showing()) Press(Key::RightArrow);  // the first press shows the focus
        for (int attempt = 0; attempt < 4 && Focus().focused() != target; ++attempt) {
            const std::vector<engine::Node*> choices = Focus().Choices();
            std::vector<engine::Rect> rects;
            std::vector<int> order;
            for (engine::Node* n : choices) {
                order.push_back(static_cast<int>(rects.size()));
                rects.push_back(n->WorldRect());
            }
            auto index = [&](engine::Node* n) {
                auto it = std::find(choices.begin(), choices.end(), n);
                return it == choices.end() ? -1 : static_cast<int>(it - choices.begin());
            };
            const int from = index(Focus().focused()), to = index(target);
            if (from < 0 || to < 0) return false;
            std::vector<int> cameBy(choices.size(), -1), previous(choices.size(), -1);
            std::vector<int> queue{from};
            cameBy[static_cast<size_t>(from)] = 4;
            for (size_t q = 0; q < queue.size(); ++q)
                for (int d = 0; d < 4; ++d) {
                    const int next = engine::FocusNavigator::Step(rects, order, queue[q],
                                                                  static_cast<engine::FocusNavigator::Direction>(d));
                    if (next < 0 || cameBy[static_cast<size_t>(next)] >= 0) continue;
                    cameBy[static_cast<size_t>(next)] = d;
                    previous[static_cast<size_t>(next)] = queue[q];
                    queue.push_back(next);
                }
            if (cameBy[static_cast<size_t>(to)] < 0) {
                ADD_FAILURE() << "no run of arrows leads to the tile";
                return false;
            }
            std::vector<Key> path;
            for (int at = to; at != from; at = previous[static_cast<size_t>(at)])
                path.insert(path.begin(), kArrowKeys[cameBy[static_cast<size_t>(at)]]);
            for (Key k : path) Press(k);
        }
        return Focus().focused() == target;
    }
    static constexpr Key kArrowKeys[4] = {Key::UpArrow, Key::DownArrow, Key::LeftArrow, Key::RightArrow};

    TileController* TileOf(int boardIndex) {
        for (const auto& t : Game()->unpickedTiles)
            if (t && t->boardIndex == boardIndex) return t.get();
        return nullptr;
    }

    // Plays the level out: the careful bot names the tile, the arrows go there, Enter takes it.
    void PlayToTheWin() {
        ModelBot bot(PlayPolicy{}, 1);
        for (int frames = 0; frames < 20000 && !Game()->hasWon(); ++frames) {
            const RulesModel* rules = Game()->rules();
            ASSERT_NE(rules, nullptr);
            const int pick = Game()->playing() ? bot.ChooseTap(*rules) : -1;
            TileController* tile = pick >= 0 ? TileOf(pick) : nullptr;
            if (!tile || !tile->button || !tile->button->IsInteractable()) {
                h.Step();
                continue;
            }
            ASSERT_TRUE(FocusOnto(tile->node()))
                << "the focus did not reach tile " << pick << "; it is on "
                << (Focus().focused() ? Focus().focused()->name() : "nothing") << " of " << Focus().Choices().size()
                << " choices, showing " << Focus().showing();
            const size_t left = Game()->unpickedTiles.size();
            Press(Key::Return);
            if (Game()->unpickedTiles.size() == left) h.Step(5);  // the bar was busy: next time
            ASSERT_FALSE(Game()->hasLost()) << "lost while playing by keys";
        }
        ASSERT_TRUE(Game()->hasWon());
        EXPECT_TRUE(Game()->unpickedTiles.empty());
    }

    void UseHintAndPause() {
        engine::Node* before = Focus().focused();
        const int hints = DataManager::Instance().hintCount;
        ASSERT_GT(hints, 0);
        Press(Key::H);
        ASSERT_TRUE(h.StepUntil([&] { return DataManager::Instance().hintCount == hints - 1; }, 60)) << "no hint";
        ASSERT_TRUE(h.StepUntil([&] { return !Game()->performingHelpItemAction(); }, 600));
        h.Step(30);
        before = Focus().focused();
        ASSERT_NE(before, nullptr);
        Press(Key::P);
        h.Advance(0.4);
        ASSERT_TRUE(Pause()->node()->activeSelf()) << "P did not pause";
        EXPECT_FALSE(Game()->playing());
        EXPECT_TRUE(Pause()->node()->IsAncestorOf(Focus().focused())) << "the focus is on the pause screen";
        Press(Key::Escape);
        h.Advance(0.4);
        EXPECT_FALSE(Pause()->node()->activeSelf());
        EXPECT_TRUE(Game()->playing());
        EXPECT_EQ(Focus().focused(), before) << "the focus came back to its tile";
    }

    Feed feed;
    bool pad = false;
};

TEST_F(KeyAndPadPlay, ALevelOfChapterOneIsWonAHintUsedAndThePauseOpenedAndClosedByKeys) {
    StartLevel(0);
    ASSERT_GE(Game()->unpickedTiles.size(), 9u) << "a real level";
    Press(Key::RightArrow);
    ASSERT_TRUE(Focus().showing());
    UseHintAndPause();
    PlayToTheWin();
    // The win screen's buttons are the choices now, the first in reading order focused.
    h.Advance(1.0);
    ASSERT_NE(Focus().focused(), nullptr);
    EXPECT_TRUE(Win()->node()->IsAncestorOf(Focus().focused()));
}

// A level starts with the focus on its board: Enter, the key a player presses first, picks a
// tile; it paused the game when the focus started on the first control read, the pause button.
TEST_F(KeyAndPadPlay, TheFocusStartsOnTheBoardSoEnterPicksATile) {
    StartLevel(0);
    const size_t tiles = Game()->unpickedTiles.size();
    Press(Key::Return);  // the first key only shows the focus
    ASSERT_TRUE(Focus().showing());
    ASSERT_NE(Focus().focused()->GetComponentInParent<TileController>(), nullptr)
        << "the focus starts on " << Focus().focused()->name();
    Press(Key::Return);
    EXPECT_FALSE(Pause()->node()->activeSelf());
    EXPECT_EQ(Game()->unpickedTiles.size(), tiles - 1);
}

TEST_F(KeyAndPadPlay, TheSameByAPadPluggedInWhileTheGameRuns) {
    StartLevel(0);
    ASSERT_GE(Game()->unpickedTiles.size(), 9u) << "a real level";
    ASSERT_TRUE(feed.AttachPad()) << feed.why();
    pad = true;
    Deliver();  // SDL_CONTROLLERDEVICEADDED: the game opens the pad by SDL's mapping
    ASSERT_EQ(feed.translator().pads().size(), 1u);
    EXPECT_TRUE(h.log().Contains("Game pad connected: " + feed.translator().pads().begin()->second));
    // The stick moves the focus as the D-pad does.
    Press(Key::RightArrow);
    engine::Node* start = Focus().focused();
    ASSERT_NE(start, nullptr);
    feed.SetPadAxis(Feed::LeftX, 32000);
    Deliver();
    feed.SetPadAxis(Feed::LeftX, 0);
    Deliver();
    EXPECT_NE(Focus().focused(), start) << "the stick did not move the focus";
    UseHintAndPause();
    PlayToTheWin();
    feed.DetachPad();
    Deliver();
    EXPECT_TRUE(feed.translator().pads().empty());
    EXPECT_TRUE(h.log().Contains("Game pad disconnected"));
}

TEST_F(KeyAndPadPlay, TheStickLeansPastHalfWayAndLetsGoInsideAThird) {
    ASSERT_TRUE(feed.AttachPad()) << feed.why();
    Deliver();
    struct Case {
        int x;
        bool right, left;
    } cases[] = {
        {12000, false, false},   // not half way yet
        {20000, true, false},    // leans right
        {12000, true, false},    // eased back, still past a third: still right
        {-12000, false, false},  // swung across: lets go first
        {-20000, false, true},   // then leans left
        {5000, false, false},    // back to the middle
    };
    for (const Case& c : cases) {
        feed.SetPadAxis(Feed::LeftX, c.x);
        Deliver();
        EXPECT_EQ(h.input().GetKey(Key::RightArrow), c.right) << c.x;
        EXPECT_EQ(h.input().GetKey(Key::LeftArrow), c.left) << c.x;
    }
}

TEST_F(KeyAndPadPlay, BothTutorialMapsAreFinishedByKeys) {
    DataManager& d = DataManager::Instance();
    d.showedTutorial1 = d.showedTutorial2 = d.finishTutorialMap2 = false;
    for (int map = 1; map <= 2; ++map) {
        h.LoadScene(SceneLoader::SceneGamePlay);
        h.Step(2);
        ASSERT_TRUE(Game() && Game()->isTutorialMap());
        engine::Node* overlay = h.engine().activeScene()->root()->FindDescendant("ForceClick");
        engine::Node* highlight = overlay->FindChild("FocusedRect");
        auto* tutorial = dynamic_cast<TutorialController*>(Game()->tutorialController.get());
        ASSERT_NE(tutorial, nullptr);
        ASSERT_TRUE(h.StepUntil([&] { return tutorial->running(); }, 120));
        while (tutorial->running()) {
            if (!h.StepUntil([&] { return overlay->activeInHierarchy() || !tutorial->running(); }, 1200)) break;
            if (!tutorial->running()) break;
            h.Advance(ForceClickController::kFadeSeconds + 0.1);
            // The focus is on the highlight, and no arrow takes it away.
            Press(Key::LeftArrow);
            ASSERT_EQ(Focus().focused(), highlight) << "map " << map << " step " << tutorial->step();
            Press(Key::UpArrow);
            ASSERT_EQ(Focus().focused(), highlight);
            Press(Key::Return);
            h.Step(2);
        }
        PlayToTheWin();
        EXPECT_TRUE(map == 1 ? d.showedTutorial1 : d.showedTutorial2) << map;
        // On to the next map as the win screen does.
        Win()->NextOnClick();
        FinishChange();
    }
    EXPECT_TRUE(d.finishTutorialMap2);
}

// A new player presses Enter quickly, whatever the screen is doing, from the moment the map
// shows: presses land while the steps change (the overlay going and coming, a tile flying). One
// that put the focus on a tile before the tutorial began left it off the overlay, and in a
// landscape window the highlight over the hint button, out in the side panel past the portrait
// design box, was never found again.
TEST_F(KeyAndPadPlay, EnterPressedAtAFastCadenceThroughTheStepChangesFinishesBothTutorials) {
    struct Shape {
        int width, height;
        double cadence;
    } shapes[] = {{1280, 720, 0.2}, {1280, 720, 0.3}, {540, 960, 0.2}, {540, 960, 0.3}};
    for (const Shape& shape : shapes) {
        h.camera().SetScreenSize(shape.width, shape.height);
        const double cadence = shape.cadence;
        DataManager& d = DataManager::Instance();
        d.showedTutorial1 = d.showedTutorial2 = d.finishTutorialMap2 = false;
        for (int map = 1; map <= 2; ++map) {
            h.LoadScene(SceneLoader::SceneGamePlay);
            h.Step(2);
            ASSERT_TRUE(Game() && Game()->isTutorialMap());
            auto* tutorial = dynamic_cast<TutorialController*>(Game()->tutorialController.get());
            ASSERT_NE(tutorial, nullptr);
            // From the moment the map shows, before the tutorial starts. Each step takes a
            // second or two; a stuck one never ends.
            bool started = false;
            for (int presses = 0; presses < 200 && (!started || tutorial->running()); ++presses) {
                Press(Key::Return);
                h.Advance(cadence - 2 * engine::test::Harness::kDt);
                started = started || tutorial->running();
            }
            ASSERT_TRUE(started);
            ASSERT_FALSE(tutorial->running())
                << shape.width << "x" << shape.height << " cadence " << cadence << " map " << map << ": stuck at step "
                << tutorial->step() << " with the focus on "
                << (Focus().focused() ? Focus().focused()->name() : "nothing") << ", showing " << Focus().showing();
            PlayToTheWin();
            Win()->NextOnClick();
            FinishChange();
        }
        EXPECT_TRUE(d.finishTutorialMap2) << shape.width << "x" << shape.height << " cadence " << cadence;
    }
}

}  // namespace
}  // namespace kestrune::test
