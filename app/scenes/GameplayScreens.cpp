// The play scene's popups (see GameplayScreens.h).
#include "app/scenes/GameplayScreens.h"

#include <string>

#include "app/SceneLoader.h"
#include "app/scenes/SceneKit.h"
#include "engine/ui/CanvasGroup.h"

namespace kestrune::gameplayscene {

using namespace scenekit;

namespace {

const engine::Color kInk = engine::Color::Rgba8(90, 60, 40);
const engine::Color kGreen = engine::Color::Rgba8(170, 220, 140);

void LoadBehindFade(const std::string& scene) { SceneLoader::LoadLevel(scene, true); }

// The frame of every popup of the scene, as app/scenes/PopupFrame builds it, on the screen's own
// component. Hidden until shown.
template <typename Screen>
Screen* AddFrame(engine::Node* parent, const std::string& name, const std::string& title, engine::Node*& panel) {
    engine::Node* root = AddFullScreen(parent, name);
    auto* screen = root->AddComponent<Screen>();
    engine::Node* backdrop = AddFullScreen(root, "Backdrop");
    backdrop->AddComponent<engine::CanvasGroup>()->alpha = 0.6f;
    screen->imgBackground = AddImage(backdrop, engine::Color::Black());
    panel = AddRect(root, "Panel", {0, 0}, {860, 980});
    AddImage(panel, engine::Color::Rgba8(255, 246, 228));
    AddLabel(panel, "Title", title, {0, 370}, {780, 120}, 80, kInk);
    screen->panelContent = panel;
    screen->loadScene = LoadBehindFade;
    root->SetActive(false);
    return screen;
}

}  // namespace

WinScreenController* AddWinScreen(engine::Node* parent) {
    engine::Node* panel = nullptr;
    auto* win = AddFrame<WinScreenController>(parent, "PopupWin", "", panel);
    win->winText = panel->FindChild("Title")->GetComponent<engine::Text>();
    win->winText->SetText("Well done!");
    win->txtLevel = AddLabel(panel, "Level", "", {0, 230}, {780, 90}, 60, kInk);
    win->txtChapter = AddLabel(panel, "Chapter", "", {0, 150}, {780, 70}, 44, kInk);
    AddLabel(panel, "ScoreCaption", "Score", {0, 60}, {780, 60}, 40, kInk);
    win->txtScore = AddLabel(panel, "Score", "", {0, -10}, {780, 90}, 72, engine::Color::Rgba8(200, 110, 30));
    win->nextButton = AddButton(panel, "NextButton", "Next", {0, -180}, {460, 140});
    win->nextButton->onClick.AddListener({win, &WinScreenController::NextOnClick});
    win->menuButton = AddButton(panel, "MenuButton", "Menu", {0, -350}, {460, 140}, kGreen);
    win->menuButton->onClick.AddListener({win, &WinScreenController::MenuButtonOnClick});
    // The win screen takes no part in the back-key stack: its buttons are the only ways on.
    win->backButtonHandle = false;
    return win;
}

LoseScreenController* AddLoseScreen(engine::Node* parent) {
    engine::Node* panel = nullptr;
    auto* lose = AddFrame<LoseScreenController>(parent, "PopupLose", "Out of room!", panel);
    lose->txtLevel = AddLabel(panel, "Level", "", {0, 230}, {780, 90}, 60, kInk);
    AddLabel(panel, "Hint", "The bar is full.", {0, 120}, {780, 80}, 48, kInk);
    AddButton(panel, "ReplayButton", "Try again", {0, -80}, {460, 140})
        ->onClick.AddListener({lose, &LoseScreenController::ReplayOnClick});
    AddButton(panel, "MenuButton", "Menu", {0, -260}, {460, 140}, kGreen)
        ->onClick.AddListener({lose, &LoseScreenController::MenuOnClick});
    return lose;
}

PauseController* AddPauseScreen(engine::Node* parent) {
    engine::Node* panel = nullptr;
    auto* pause = AddFrame<PauseController>(parent, "PopupPause", "Paused", panel);
    pause->txtLevel = AddLabel(panel, "Level", "", {0, 240}, {780, 90}, 60, kInk);
    pause->txtChapter = AddLabel(panel, "Chapter", "", {0, 160}, {780, 70}, 44, kInk);
    AddButton(panel, "ContinueButton", "Continue", {0, 10}, {460, 140})
        ->onClick.AddListener({pause, &PauseController::ContinueOnClick});
    AddButton(panel, "ReplayButton", "Replay", {0, -160}, {460, 140})
        ->onClick.AddListener({pause, &PauseController::ReplayOnClick});
    AddButton(panel, "MenuButton", "Menu", {0, -330}, {460, 140}, kGreen)
        ->onClick.AddListener({pause, &PauseController::MenuOnClick});
    return pause;
}

}  // namespace kestrune::gameplayscene
