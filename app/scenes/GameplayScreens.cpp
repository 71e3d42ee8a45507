// The play scene's popups (see GameplayScreens.h). Every text is a term of the terms table.
#include "app/scenes/GameplayScreens.h"

#include <string>

#include "app/SceneLoader.h"
#include "app/scenes/SceneKit.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Sprite.h"
#include "ui/ConfettiEffect.h"
#include "ui/WinStars.h"

namespace kestrune::gameplayscene {

using namespace scenekit;

namespace {

// Builds the win, lose and pause popups as node trees and returns the controller of each. A popup
// starts in AddFrame, which puts its controller on a hidden full-screen root and hands back the
// panel; the other helpers then hang decoration, labels, bars and buttons on that panel. Parts
// that change at run time are stored in the controller's fields, and buttons are bound to its
// handlers, so after building, control lies with the controllers. Positions are offsets from the
// parent's centre with y upward, and later children lie over earlier ones, so the order of the Add
// calls matters.
const engine::Color kInk = engine::Color::Rgba8(90, 60, 40);
const engine::Color kGreen = engine::Color::Rgba8(170, 220, 140);
const engine::Color kPanel = engine::Color::Rgba8(255, 246, 228);

// Gives the screens' loadScene hook a one-argument function by fixing the second argument of
// LoadLevel to true.
void LoadBehindFade(const std::string& scene) { SceneLoader::LoadLevel(scene, true); }

// The frame of every popup of the scene on the screen's own component: a backdrop that dims the
// scene and takes every tap behind the panel, and the panel. Hidden until shown.
template <typename Screen>
Screen* AddFrame(engine::Node* parent, const std::string& name, engine::Node*& panel, engine::Vec2 size = {860, 1100}) {
    // Screen must offer the fields imgBackground, panelContent and loadScene. The backdrop is
    // added before the panel, so the panel lies over it and its buttons stay reachable.
    engine::Node* root = AddFullScreen(parent, name);
    auto* screen = root->AddComponent<Screen>();
    engine::Node* backdrop = AddFullScreen(root, "Backdrop");
    backdrop->AddComponent<engine::CanvasGroup>()->alpha = 0.7f;
    screen->imgBackground = AddImage(backdrop, engine::Color::Black());
    panel = AddRect(root, "Panel", {0, 0}, size);
    AddPanel(panel, kPanel);
    screen->panelContent = panel;
    screen->loadScene = LoadBehindFade;
    // The root is hidden already here, so callers fill the panel of an inactive popup.
    root->SetActive(false);
    return screen;
}

// A bar that fills from the left (no handle); the player cannot drag it.
engine::Slider* AddBar(engine::Node* parent, const std::string& name, engine::Vec2 pos, engine::Vec2 size,
                       engine::Color fillColor) {
    engine::Node* barNode = AddRect(parent, name, pos, size);
    AddImage(AddFullScreen(barNode, "Track"), engine::Color::Rgba8(215, 190, 150), false);
    engine::Node* area = AddFullScreen(barNode, "FillArea");
    engine::Node* fill = AddFullScreen(area, "Fill");
    AddImage(fill, fillColor, false);
    auto* slider = barNode->AddComponent<engine::Slider>();
    slider->fillRect = fill;
    slider->interactable = false;
    // The bar starts empty, and setting the value this way tells no listener about it.
    slider->SetValueWithoutNotify(0);
    return slider;
}

// The chapter's decoration across the top of a panel.
engine::Image* AddDecor(engine::Node* panel, float panelHeight) {
    // With a panel height of 1100 the centre is at 550 - 60 = 490, so the 120 high strip ends
    // exactly at the panel's top edge, 550. The width repeats AddFrame's default panel width. No
    // sprite is set here; the image goes back to the caller for the screen's decorTheme.
    engine::Node* n = AddRect(panel, "DecorTheme", {0, panelHeight / 2 - 60}, {860, 120});
    engine::Image* image = AddImage(n, engine::Color::White(), false);
    // The strips are drawn wider than the panel's band is high: shown squashed otherwise.
    image->preserveAspect = true;
    return image;
}

// The cross-promotion panel: a picture (the store page), Play now and a close button. The
// screens hide it when they open and nothing reveals it yet.
template <typename Screen>
engine::Node* AddCrossPromotion(engine::Node* panel, Screen* screen) {
    // Works for any Screen that has the three handlers bound below under these same names.
    engine::Node* cross = AddRect(panel, "CrossPromotion", {0, -440}, {780, 150});
    AddImage(cross, engine::Color::Rgba8(120, 180, 220));
    AddRect(cross, "Picture", {-270, 0}, {200, 130})
        ->AddComponent<engine::Button>()
        ->onClick.AddListener({screen, &Screen::CrossPromotionPictureOnClick});
    engine::Button* playNow = AddTermButton(cross, "PlayNowButton", "playNow", {90, 0}, {300, 110});
    // Relies on AddTermButton naming its text child "Caption"; a rename there must be repeated
    // here.
    playNow->node()->FindChild("Caption")->GetComponent<engine::Text>()->fontSize = 38;
    playNow->onClick.AddListener({screen, &Screen::PlayNowOnClick});
    AddButton(cross, "CloseButton", "x", {330, 0}, {90, 90})
        ->onClick.AddListener({screen, &Screen::CrossPromotionCloseOnClick});
    cross->SetActive(false);
    return cross;
}

// The banner behind a screen's title (scripts/make-art), under the title's line.
void AddHeader(engine::Node* panel, const char* picture) {
    // Covers y 312 to 452, around the title's 320 to 440. Call it before adding the title, or the
    // banner would lie over the text.
    engine::Image* header = AddImage(AddRect(panel, "Header", {0, 382}, {800, 140}), engine::Color::White(), false);
    header->sprite = engine::Sprite::Load(std::string("Assets/_Kestrune/Sprites/Common/") + picture);
}

// The win screen's three star places along the panel's top edge, the middle one higher and
// larger; each holds its earned star (pictures by scripts/make-art).
WinStars* AddStars(engine::Node* panel, float panelHeight) {
    // For a height of 1100 the row's centre is at 590, 40 above the panel's edge, so the stars
    // straddle that edge.
    engine::Node* row = AddRect(panel, "Stars", {0, panelHeight / 2 + 40}, {560, 200});
    auto* stars = row->AddComponent<WinStars>();
    // Needs one entry per place up to kMaxStars. The side stars reach in to 115 from the centre
    // and the middle one out to 95, which leaves gaps of 20.
    const float xs[] = {-190, 0, 190};
    for (int i = 0; i < WinStars::kMaxStars; ++i) {
        const bool middle = i == 1;
        const engine::Vec2 size = middle ? engine::Vec2{190, 190} : engine::Vec2{150, 150};
        engine::Node* place = AddRect(row, "Star" + std::to_string(i), {xs[i], middle ? 20.f : -10.f}, size);
        AddImage(place, engine::Color::White(), false)->sprite =
            engine::Sprite::Load("Assets/_Kestrune/Sprites/Common/StarEmpty.png");
        // Stretched over its empty place, so the earned star takes the same size, larger in the
        // middle, and covers the empty picture when switched on.
        engine::Node* earned = AddFullScreen(place, "Earned");
        AddImage(earned, engine::Color::White(), false)->sprite =
            engine::Sprite::Load("Assets/_Kestrune/Sprites/Common/Star.png");
        earned->SetActive(false);
        stars->stars[static_cast<size_t>(i)] = earned;
    }
    return stars;
}

}  // namespace

WinScreenController* AddWinScreen(engine::Node* parent) {
    engine::Node* panel = nullptr;
    auto* win = AddFrame<WinScreenController>(parent, "PopupWin", panel);
    // The 1100 here and in AddStars must match the height of AddFrame's default size.
    win->decorTheme = AddDecor(panel, 1100);
    AddHeader(panel, "HeaderWin.png");
    win->winText = AddTermLabel(panel, "Title", "levelComplete", {0, 380}, {780, 120}, 72, kInk);
    win->stars = AddStars(panel, 1100);
    // Labels created with an empty text are kept in fields for the controller to fill; the term
    // labels have their wording from the start.
    win->txtLevel = AddLabel(panel, "Level", "", {0, 270}, {780, 90}, 60, kInk);
    win->txtChapter = AddLabel(panel, "Chapter", "", {0, 195}, {780, 70}, 44, kInk);

    win->txtScore = AddLabel(panel, "Score", "", {0, 110}, {780, 60}, 48, engine::Color::Rgba8(200, 110, 30));
    // The reward bar: the bag at its end opens when the bar fills.
    engine::Node* reward = AddRect(panel, "RewardPanel", {0, -40}, {780, 220});
    AddTermLabel(reward, "Caption", "rewardBar", {0, 80}, {780, 56}, 38, kInk);
    // The bar spans x -350 to 250 and the bag begins at 265, so the bag sits just past the full
    // end.
    win->scoreBar = AddBar(reward, "ScoreBar", {-50, 0}, {600, 44}, engine::Color::Rgba8(240, 150, 40));
    win->scoreProgressText = AddLabel(reward, "ScoreProgress", "", {-50, -70}, {600, 60}, 44, kInk);
    engine::Node* bag = AddRect(reward, "Bag", {320, 0}, {110, 120});
    engine::Image* gift = AddImage(bag, engine::Color::White(), false);
    gift->sprite = engine::Sprite::Load("Assets/_Kestrune/Sprites/Common/Gift.png");
    gift->preserveAspect = true;
    win->bag = bag;
    // Shares the bag's centre but is larger, 180 square against 110 by 120, and is added later, so
    // it covers the bag once active.
    engine::Node* burst = AddRect(reward, "RewardBoxOpenEffect", {320, 0}, {180, 180});
    AddImage(burst, engine::Color::Rgba8(255, 220, 90), false);
    AddTermLabel(burst, "Caption", "rewardOpen", {0, 0}, {180, 180}, 30, kInk);
    burst->SetActive(false);
    win->rewardBoxOpenEffect = burst;
    win->rewardPanel = reward;

    win->nextButton = AddTermButton(panel, "NextButton", "next", {0, -220}, {460, 140});
    win->nextButton->onClick.AddListener({win, &WinScreenController::NextOnClick});
    win->menuButton = AddTermButton(panel, "MenuButton", "menu", {0, -380}, {460, 140}, kGreen);
    win->menuButton->onClick.AddListener({win, &WinScreenController::MenuButtonOnClick});
    win->crossPromotion = AddCrossPromotion(panel, win);
    // The builder captures nothing, so it can run long after this function has returned.
    win->confettiTemplate = {
        "Confetti", [](engine::Node& n) {
            n.sizeDelta = {10, 10};
            auto* confetti = n.AddComponent<ConfettiEffect>();
            // Counts from 1 because the picture files do: Confetti1.png to Confetti6.png.
            for (int i = 1; i <= 6; ++i)
                confetti->pictures.push_back("Assets/_Kestrune/Sprites/Confetti/Confetti" + std::to_string(i) + ".png");
        }};
    // The controller sits on the popup's root, so this is the full-screen node and not the smaller
    // panel.
    win->confettiParent = win->node();
    return win;
}

LoseScreenController* AddLoseScreen(engine::Node* parent) {
    engine::Node* panel = nullptr;
    auto* lose = AddFrame<LoseScreenController>(parent, "PopupLose", panel);
    lose->decorTheme = AddDecor(panel, 1100);
    AddHeader(panel, "HeaderLose.png");
    // Both titles have the same place and size, so they are meant to alternate. Their nodes are
    // stored, not the labels, so that each can be switched as a whole.
    lose->txtRevive = AddTermLabel(panel, "TxtRevive", "reviveOffer", {0, 380}, {780, 120}, 72, kInk)->node();
    lose->txtTryAgain = AddTermLabel(panel, "TxtTryAgain", "outOfRoom", {0, 380}, {780, 120}, 72, kInk)->node();
    lose->txtLevel = AddLabel(panel, "Level", "", {0, 270}, {780, 90}, 60, kInk);
    lose->txtChapter = AddLabel(panel, "Chapter", "", {0, 195}, {780, 70}, 44, kInk);
    AddTermLabel(panel, "Hint", "barFull", {0, 110}, {780, 70}, 44, kInk);
    lose->reviveCountDownSlider =
        AddBar(panel, "ReviveCountDown", {0, 20}, {600, 36}, engine::Color::Rgba8(220, 90, 70));

    engine::Button* revive = AddTermButton(panel, "ReviveButton", "reviveWatchVideo", {0, -130}, {680, 150});
    revive->node()->FindChild("Caption")->GetComponent<engine::Text>()->fontSize = 46;
    revive->onClick.AddListener({lose, &LoseScreenController::ReviveOnClick});
    lose->btnRevive = revive->node();

    // The second set of buttons, hidden at first while the revive button is active. Its replay
    // button lies at -200 + 80 = -120 in the panel, over the revive button at -130, so the two
    // sets must not show together.
    engine::Node* others = AddRect(panel, "NotReviveButtons", {0, -200}, {780, 340});
    AddTermButton(others, "ReplayButton", "tryAgain", {0, 80}, {460, 140})
        ->onClick.AddListener({lose, &LoseScreenController::ReplayOnClick});
    AddTermButton(others, "MenuButton", "menu", {0, -90}, {460, 140}, kGreen)
        ->onClick.AddListener({lose, &LoseScreenController::MenuOnClick});
    others->SetActive(false);
    lose->notReviveBtns = others;
    lose->crossPromotion = AddCrossPromotion(panel, lose);
    return lose;
}

// The plainest of the three: no banner, bar or stars. The buttons are 170 apart and 140 high,
// leaving gaps of 30, and they are not stored, since their listeners are all the controller is
// given.
PauseController* AddPauseScreen(engine::Node* parent) {
    engine::Node* panel = nullptr;
    auto* pause = AddFrame<PauseController>(parent, "PopupPause", panel);
    pause->decorTheme = AddDecor(panel, 1100);
    AddTermLabel(panel, "Title", "paused", {0, 380}, {780, 120}, 80, kInk);
    pause->txtLevel = AddLabel(panel, "Level", "", {0, 270}, {780, 90}, 60, kInk);
    pause->txtChapter = AddLabel(panel, "Chapter", "", {0, 195}, {780, 70}, 44, kInk);
    AddTermButton(panel, "ContinueButton", "continue", {0, 40}, {460, 140})
        ->onClick.AddListener({pause, &PauseController::ContinueOnClick});
    AddTermButton(panel, "ReplayButton", "replay", {0, -130}, {460, 140})
        ->onClick.AddListener({pause, &PauseController::ReplayOnClick});
    AddTermButton(panel, "MenuButton", "menu", {0, -300}, {460, 140}, kGreen)
        ->onClick.AddListener({pause, &PauseController::MenuOnClick});
    pause->crossPromotion = AddCrossPromotion(panel, pause);
    return pause;
}

}  // namespace kestrune::gameplayscene
