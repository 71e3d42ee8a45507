// The fixture of the play screens' tests: the real "Gameplay" scene with scripted screen
// services (ads, rating, rewards), a player past the tutorial, and the scene's screens at hand.
#pragma once

#include <gtest/gtest.h>

#include <optional>

#include "app/SceneLoader.h"
#include "app/scenes/GameScenes.h"
#include "content/GameInformation.h"
#include "data/DataManager.h"
#include "engine/core/Engine.h"
#include "engine/ui/CanvasGroup.h"
#include "gameplay/GameController.h"
#include "tests/app/AppTestFixture.h"
#include "tests/app/FakeScreenServices.h"
#include "ui/LoseScreenController.h"
#include "ui/PauseController.h"
#include "ui/ScreenServices.h"
#include "ui/WinScreenController.h"

namespace kestrune::test {

class PlayScreens : public AppTest {
protected:
    void SetUp() override {
        h.engine().SetService<ScreenServices>(&services);
        RegisterGameScenes(h.engine());
        DataManager& d = DataManager::Instance();
        d.showedTutorial1 = d.showedTutorial2 = d.finishTutorialMap2 = true;
    }
    void StartLevel(int level, int chapter = 0) {
        DataManager& d = DataManager::Instance();
        d.chapterPlaying = chapter;
        d.levelPlaying = level;
        h.LoadScene(SceneLoader::SceneGamePlay);
        h.Step(2);
        ASSERT_NE(Game(), nullptr);
        ASSERT_TRUE(Game()->levelStarted());
    }
    void TearDown() override {
        if (savedCombo_)
            if (GameInformation* catalogue = GameInformation::Instance()) catalogue->comboInfo = *savedCombo_;
    }
    // Starts the level with every triple scoring `points` (the catalogue's combo table, put back
    // after the test), so a test reaches a score by playing for it.
    void StartLevelScoring(int level, std::int32_t points) {
        StartLevel(level);  // the catalogue loads with the first scene
        GameInformation* catalogue = GameInformation::Instance();
        ASSERT_NE(catalogue, nullptr);
        if (!savedCombo_) savedCombo_ = catalogue->comboInfo;
        catalogue->comboInfo.comboScores = {points};
        catalogue->comboInfo.comboTimes = {5.f};
        StartLevel(level);  // the session takes the table at level start
    }
    // Clears one triple with the free hint and waits for the session to score it.
    void ClearTriple() {
        const std::int32_t before = Game()->score();
        Game()->DoHint();
        ASSERT_TRUE(h.StepUntil([&] { return Game()->score() > before && !Game()->performingHelpItemAction(); }, 300));
    }
    GameController* Game() { return ScreenServices::PlayingGame(); }
    WinScreenController* Win() { return dynamic_cast<WinScreenController*>(Game()->winScreen.get()); }
    LoseScreenController* Lose() { return dynamic_cast<LoseScreenController*>(Game()->popupLoseScreen.get()); }
    PauseController* Pause() { return dynamic_cast<PauseController*>(Game()->pauseScreen.get()); }
    void Back() {
        h.TapKey(engine::Key::Escape);
        h.Advance(0.4);
    }
    float PlayAlpha() { return Game()->playLayout->GetComponent<engine::CanvasGroup>()->alpha; }
    void FinishChange() {
        ASSERT_TRUE(h.StepUntil([] { return !SceneLoader::isLoading(); }, 300));
    }

    FakeScreenServices services;

private:
    std::optional<ComboInfo> savedCombo_;
};

}  // namespace kestrune::test
