// The comfort switches on the real scenes: reduced motion shortens a tap's flight to the bar (in
// the engine's stepped clock), with the rules model landing the tile when its picture arrives,
// drops the confetti and quickens the popups and the earned items' flights; both switches are flipped in the settings popup,
// act at once and are stored with the player data.
#include <gtest/gtest.h>

#include "app/SceneLoader.h"
#include "app/scenes/GameScenes.h"
#include "data/DataManager.h"
#include "engine/testing/Harness.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "gameplay/AnimatedPickedTileController.h"
#include "gameplay/CatSlotController.h"
#include "gameplay/ComfortSettings.h"
#include "gameplay/GameController.h"
#include "gameplay/PickedTileController.h"
#include "gameplay/TileController.h"
#include "ui/MenuScreenController.h"
#include "ui/PauseController.h"
#include "ui/ScreenServices.h"
#include "ui/SettingScreenController.h"
#include "ui/WinScreenController.h"

namespace kestrune {
namespace {

class ComfortScenario : public ::testing::Test {
protected:
    ComfortScenario() {
        DataManager::Unload();
        SceneLoader::OnSceneLoaded = {};
        RegisterGameScenes(h.engine());
    }
    ~ComfortScenario() override { DataManager::Unload(); }

    double Now() { return h.engine().time().time; }

    // The first level of the first chapter, with the motion switch as given.
    GameController* Play(bool reducedMotion) {
        h.engine().LoadScene("Gameplay");
        DataManager& data = DataManager::Instance();
        data.finishTutorialMap2 = data.showedTutorial1 = data.showedTutorial2 = true;
        data.chapterPlaying = data.levelPlaying = 0;
        data.reducedMotion = reducedMotion;
        h.Step(2);
        GameController* game = ScreenServices::PlayingGame();
        return game && game->levelStarted() ? game : nullptr;
    }

    TileController* HittableTile(GameController* game) {
        for (const auto& t : game->unpickedTiles)
            if (t && t->state == TileState::Revealed) {
                engine::Node* top = engine::EventSystem::Current()->RaycastTop(h.CenterOf(t->node()));
                if (top && (top == t->node() || t->node()->IsAncestorOf(top))) return t.get();
            }
        return nullptr;
    }

    // A tap's flight to the empty bar in the engine's clock: from just before the tap to the
    // frame the picture reaches its place, and to the frame the rules land it.
    struct Flight {
        double arrived = -1, landed = -1;
        bool scaledOnTheWay = false;
    };
    Flight TapAndFly(GameController* game) {
        Flight f;
        TileController* tile = HittableTile(game);
        if (!tile) return f;
        const double start = Now();
        h.Tap(tile->node());
        CatSlotController* bar = game->catSlotController.get();
        if (!bar || bar->pickedTiles().size() != 1) return f;
        PickedTileController* place = bar->pickedTiles()[0].get();
        AnimatedPickedTileController* picture = place ? place->animatedTile.get() : nullptr;
        if (!picture) return f;
        const float scale = picture->node()->localScale.x;
        for (int frame = 0; frame < 120 && (f.arrived < 0 || f.landed < 0); h.Step(), ++frame) {
            if (picture->node()->localScale.x != scale) f.scaledOnTheWay = true;
            const engine::Vec2 gap = picture->node()->position() - place->node()->position();
            if (f.arrived < 0 && gap.Length() < 0.01f) f.arrived = Now() - start;
            if (f.landed < 0 && picture->state == AnimatedTileState::Following) f.landed = Now() - start;
        }
        return f;
    }

    engine::test::Harness h;
};

TEST_F(ComfortScenario, ATapReachesTheBarInAThirdOfTheTimeAndTheRulesLandItOnArrival) {
    Flight flights[2];
    for (const bool reduced : {false, true}) {
        GameController* game = Play(reduced);
        ASSERT_NE(game, nullptr);
        Flight& f = flights[reduced];
        f = TapAndFly(game);
        ASSERT_GE(f.arrived, 0) << "reduced " << reduced << ": the picture never reached its place";
        ASSERT_GE(f.landed, 0) << "reduced " << reduced << ": the rules never landed the tile";
        // The model's landing and the picture's arrival are one moment, within a frame.
        EXPECT_NEAR(f.landed, f.arrived, 1.0 / 60 + 1e-6) << "reduced " << reduced;
        DataManager::Unload();
    }
    EXPECT_LE(flights[1].landed, flights[0].landed / 3)
        << "today " << flights[0].landed << " s, reduced " << flights[1].landed << " s";
    // The straight move: the picture has the bar's size from the start (the board here is
    // scaled, so today's flight grows or shrinks on the way).
    EXPECT_TRUE(flights[0].scaledOnTheWay);
    EXPECT_FALSE(flights[1].scaledOnTheWay);
}

TEST_F(ComfortScenario, ReducedMotionDropsTheConfettiAndQuickensThePopupsAndTheItemFlights) {
    int entranceFrames[2] = {};
    double itemFlight[2] = {};
    for (const bool reduced : {false, true}) {
        GameController* game = Play(reduced);
        ASSERT_NE(game, nullptr);
        // A help item earned flies to its button.
        bool arrived = false;
        const double start = Now();
        game->ShowEffectItemFlying(1, HelpItemType::Hint, {0, 0}, [&arrived] { arrived = true; });
        ASSERT_TRUE(h.StepUntil([&] { return arrived; }, 240));
        itemFlight[reduced] = Now() - start;

        auto* pause = h.engine().FindObjectOfType<PauseController>(true);
        ASSERT_NE(pause, nullptr);
        pause->Show();
        for (h.Step(); pause->isAnimating() && entranceFrames[reduced] < 120; h.Step()) ++entranceFrames[reduced];
        pause->ContinueOnClick();
        ASSERT_TRUE(h.StepUntil([&] { return !pause->isAnimating(); }, 120));

        auto* win = h.engine().FindObjectOfType<WinScreenController>(true);
        ASSERT_NE(win, nullptr);
        win->Show(true);
        h.Step(3);
        EXPECT_EQ(win->confettiParent->FindDescendant("Confetti") != nullptr, !reduced) << "reduced " << reduced;
        DataManager::Unload();
    }
    EXPECT_LE(itemFlight[1], itemFlight[0] / 3) << "today " << itemFlight[0] << " s, reduced " << itemFlight[1];
    // A quarter of the time, and the frame the panel waits parked either way.
    EXPECT_LE(entranceFrames[1] * 2, entranceFrames[0])
        << "today " << entranceFrames[0] << " frames, reduced " << entranceFrames[1];
}

TEST_F(ComfortScenario, TheSwitchesActAtOnceAndAreStoredWithThePlayerData) {
    h.engine().LoadScene("Menu");
    DataManager& data = DataManager::Instance();
    data.finishTutorialMap2 = data.showedTutorial1 = data.showedTutorial2 = true;
    h.Step(2);
    auto* settings = h.engine().FindObjectOfType<SettingScreenController>(true);
    ASSERT_NE(settings, nullptr);
    settings->Show();
    ASSERT_TRUE(h.StepUntil([&] { return !settings->isAnimating(); }, 120));
    engine::Text* title = settings->node()->FindDescendant("Title")->GetComponent<engine::Text>();
    const float titleSize = title->BuildLayout(h.ui().fonts(), 0).size;
    EXPECT_EQ(titleSize, title->fontSize);

    h.Tap(settings->reducedMotionToggle->btnOff.get());
    h.Tap(settings->largerTextToggle->btnOff.get());
    EXPECT_TRUE(data.reducedMotion && data.largerText);
    EXPECT_EQ(h.ui().textScale(), ComfortSettings::kLargerTextScale);
    EXPECT_GT(title->BuildLayout(h.ui().fonts(), 0).size, titleSize) << "the popup's own labels grow at once";
    const std::string stored = h.settings().GetString(DataManager::dataKey);
    EXPECT_NE(stored.find(R"("reducedMotion":true,"largerText":true)"), std::string::npos) << stored;

    // Read back by the next run; switching off goes the same way.
    DataManager::Unload();
    EXPECT_TRUE(DataManager::Instance().reducedMotion && DataManager::Instance().largerText);
    h.Tap(settings->largerTextToggle->btnOn.get());
    EXPECT_FALSE(DataManager::Instance().largerText);
    EXPECT_EQ(h.ui().textScale(), 1.f);
}

}  // namespace
}  // namespace kestrune
