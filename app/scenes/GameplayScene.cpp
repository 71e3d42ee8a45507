// The play scene's layout and the references between its components, as a scene editor would
// leave them (see GameplayScene.h). Design space: 1080 x 1920, y up, centred.
//
//   top      pause button, level and chapter labels, score, combo label and combo bar
//   middle   the play area (scaled by the level's size): the board, the bar under it
//   bottom   undo, hint and shuffle with their stocks
#include "app/scenes/GameplayScene.h"

#include <string>

#include "app/SceneLoader.h"
#include "app/scenes/GameplayScreens.h"
#include "app/scenes/GameplayServicesBridge.h"
#include "app/scenes/GameplayTemplates.h"
#include "app/scenes/RewardPopups.h"
#include "app/scenes/SceneKit.h"
#include "app/scenes/ServiceTemplates.h"
#include "engine/ui/Animator.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/HorizontalOrVerticalLayoutGroup.h"
#include "engine/ui/Slider.h"
#include "gameplay/CatSlotController.h"
#include "gameplay/GameController.h"
#include "gameplay/MapSpawner.h"
#include "gameplay/ThinkCounter.h"
#include "ui/PressBackKeyController.h"
#include "ui/TutorialController.h"

namespace kestrune {

using namespace scenekit;
using namespace gameplayscene;

namespace {

const engine::Color kInk = engine::Color::Rgba8(92, 56, 28);
const engine::Color kWood = engine::Color::Rgba8(122, 78, 42);
const engine::Color kSlotColor = engine::Color::Rgba8(232, 200, 150);

constexpr float kBoardY = 110;
constexpr float kBarY = -555;
constexpr int kBarSlots = CatSlotController::kDefaultMaxTile;

void LoadBehindFade(const std::string& scene) { SceneLoader::LoadLevel(scene, true); }

// The bar: a tray showing the chapter's bar picture with its slots, the chapter's "picked"
// picture that lights up as each tile arrives (the tray's "PickedTile" clip), the row of place
// holders, and the extra-cell button (kept hidden until its popup exists).
CatSlotController* AddCatSlot(engine::Node* playLayout) {
    const float width = kBarSlots * kSlot.x + (kBarSlots - 1) * kSlotSpacing + 28;
    engine::Node* barNode = AddRect(playLayout, "CatSlot", {0, kBarY}, {width, kSlot.y + 28});
    auto* bar = barNode->AddComponent<CatSlotController>();
    bar->canvasGroup = barNode->AddComponent<engine::CanvasGroup>();
    // The chapter's bar picture shows in its own colours (CatSlotController sets it at start).
    bar->imgCatSlotIdle = AddImage(AddFullScreen(barNode, "Idle"), engine::Color::White(), false);
    engine::Image* picked = AddImage(AddFullScreen(barNode, "Picked"), engine::Color::White(), false);
    picked->SetAlpha(0);
    bar->imgCatSlotPicked = picked;
    auto* animator = barNode->AddComponent<engine::Animator>();
    animator->AddClip("PickedTile", {0.3f, false, [](engine::Node& n, float t) {
                                         if (auto* image = n.FindChild("Picked")->GetComponent<engine::Image>())
                                             image->SetAlpha(t < 0.3f ? 0.8f * (1.f - t / 0.3f) : 0.f);
                                     }});
    bar->imgCatSlotAnimator = animator;
    for (int i = 0; i < kBarSlots; ++i) {
        const float x = -width / 2 + 14 + kSlot.x / 2 + static_cast<float>(i) * (kSlot.x + kSlotSpacing);
        AddImage(AddRect(barNode, "Slot" + std::to_string(i), {x, 0}, kSlot), kSlotColor, false);
    }

    engine::Node* container = AddRect(barNode, "Container", {0, 0}, {width, kSlot.y});
    auto* row = container->AddComponent<engine::HorizontalLayoutGroup>();
    row->spacing = kSlotSpacing;
    row->padding.left = 14;
    row->childAlignment = engine::TextAnchor::MiddleLeft;
    bar->container = container;
    bar->containerLayoutGroup = row;
    bar->pickedTileTemplate = PickedTileTemplate();
    bar->animatedTileTemplate = AnimatedTileTemplate();

    engine::Node* addCell = AddRect(barNode, "AddCell", {width / 2 + 70, 0}, {100, 100});
    AddImage(addCell, engine::Color::Rgba8(255, 178, 62));
    addCell->AddComponent<engine::Button>()->onClick.AddListener({bar, &CatSlotController::AddCellButtonOnClick});
    AddLabel(addCell, "Plus", "+", {0, 0}, {100, 100}, 80, kInk);
    addCell->SetActive(false);
    bar->btnAddCell = addCell;
    return bar;
}

// A help button: its icon, and its stock in a badge at the top right.
engine::Button* AddHelpButton(engine::Node* parent, const std::string& name, const std::string& icon, float x,
                              engine::Handle<engine::Text>& count) {
    // High enough that the banner strip at the bottom of the screen leaves the buttons clear.
    engine::Node* n = AddRect(parent, name, {x, -805}, {180, 180});
    AddImage(n, engine::Color::Rgba8(255, 236, 200));
    auto* button = n->AddComponent<engine::Button>();
    engine::Node* iconNode = AddRect(n, "Icon", {0, 0}, {140, 140});
    auto* image = AddImage(iconNode, engine::Color::White(), false);
    image->sprite = engine::Sprite::Load(icon);
    engine::Node* badge = AddRect(n, "Badge", {70, 70}, {76, 64});
    AddImage(badge, engine::Color::Rgba8(214, 70, 60), false);
    count = AddLabel(badge, "Count", "0", {0, 0}, {76, 64}, 40);
    return button;
}

void AddTopControls(engine::Node* canvas, GameController* game) {
    engine::Node* top = AddFullScreen(canvas, "TopUIs");
    game->topUIs = top->AddComponent<engine::CanvasGroup>();
    engine::Button* pause = AddButton(top, "PauseButton", "II", {-430, 850}, {140, 120});
    pause->onClick.AddListener({game, &GameController::PauseOnClick});
    game->btnPause = pause->node();
    game->levelText = AddLabel(top, "LevelText", "", {0, 870}, {560, 80}, 60, kInk);
    game->chapterText = AddLabel(top, "ChapterText", "", {0, 805}, {560, 60}, 40, kInk);
    AddLabel(top, "ScoreCaption", "Score", {410, 895}, {220, 50}, 34, kInk);
    game->scoreText = AddLabel(top, "ScoreText", "0", {410, 845}, {220, 70}, 56, kInk);
    game->txtCombo = AddLabel(top, "ComboText", "Combo +0", {0, 735}, {400, 60}, 44, engine::Color::Rgba8(200, 100, 30));

    engine::Node* barNode = AddRect(top, "ComboBar", {0, 690}, {520, 22});
    AddImage(AddFullScreen(barNode, "Track"), engine::Color::Rgba8(200, 170, 130), false);
    engine::Node* area = AddFullScreen(barNode, "FillArea");
    engine::Node* fill = AddFullScreen(area, "Fill");
    AddImage(fill, engine::Color::Rgba8(240, 130, 40), false);
    auto* slider = barNode->AddComponent<engine::Slider>();
    slider->fillRect = fill;
    slider->interactable = false;
    slider->SetValueWithoutNotify(0);
    game->comboBar = slider;
}

void AddBottomControls(engine::Node* canvas, GameController* game) {
    engine::Node* bottom = AddFullScreen(canvas, "BottomUIs");
    game->bottomUIs = bottom->AddComponent<engine::CanvasGroup>();
    game->undoButton = AddHelpButton(bottom, "UndoButton", "Assets/_Kestrune/Sprites/HelpItems/Undo.png", -300, game->txtUndoCount);
    game->hintButton = AddHelpButton(bottom, "HintButton", "Assets/_Kestrune/Sprites/HelpItems/Hint.png", 0, game->txtHintCount);
    game->shuffleButton =
        AddHelpButton(bottom, "ShuffleButton", "Assets/_Kestrune/Sprites/HelpItems/Shuffle.png", 300, game->txtShuffleCount);
    game->undoButton->onClick.AddListener({game, &GameController::UndoOnClick});
    game->hintButton->onClick.AddListener({game, &GameController::HintOnClick});
    game->shuffleButton->onClick.AddListener({game, &GameController::ShuffleOnClick});
}

}  // namespace

void BuildGameplayScene(engine::Scene& scene) {
    AddBootstrap(scene);
    engine::Node* root = scene.root();
    engine::Node* canvas = AddFullScreen(root, "GameplayCanvas");
    AddImage(canvas, engine::Color::Rgba8(250, 226, 178), false);
    engine::Node* background = AddFullScreen(canvas, "Background");

    auto* game = root->AddChild("GameController")->AddComponent<GameController>();
    game->backgroundContainer = background;
    game->backgroundTemplates = BackgroundTemplates();
    game->loadScene = LoadBehindFade;
    game->clearBackKeyCallbacks = [] {
        if (auto* keys = PressBackKeyController::instance()) keys->ClearAllCallback();
    };

    // The play area: scaled about its centre by the level's size, board and bar together.
    engine::Node* playLayout = AddRect(canvas, "PlayLayout", {0, 0}, {1080, 1920});
    game->playLayout = playLayout;
    engine::Node* board = AddRect(playLayout, "Board", {0, kBoardY}, kCell * 9);
    auto* spawner = board->AddComponent<MapSpawner>();
    spawner->allLayersContainer = board;
    spawner->tileTemplate = TileTemplate();
    spawner->layerContainerTemplate = LayerContainerTemplate();
    game->mapSpawner = spawner;
    CatSlotController* bar = AddCatSlot(playLayout);
    bar->gameController = game;
    game->catSlotController = bar;

    AddTopControls(canvas, game);
    AddBottomControls(canvas, game);

    // Moving tile pictures (bar flights, undo, shuffle) draw above the board, the bar and the
    // controls, unscaled: they take the play area's scale themselves.
    engine::Node* moving = AddFullScreen(canvas, "AnimatedTiles");
    bar->animatedTileContainer = moving;
    game->animatedTileContainer = moving;
    game->animatedTileTemplate = AnimatedTileTemplate();

    engine::Node* tutorialNode = AddFullScreen(canvas, "Tutorial");
    auto* tutorial = tutorialNode->AddComponent<TutorialController>();
    tutorial->tutorialText = AddLabel(tutorialNode, "TutorialText", "", {0, 600}, {980, 110}, 44, kInk);
    tutorialNode->SetActive(false);
    game->tutorialController.Set(tutorial);

    game->winScreen.Set(AddWinScreen(root));
    game->popupLoseScreen.Set(AddLoseScreen(root));
    game->pauseScreen.Set(AddPauseScreen(root));
    AddRewardPopups(root, game, bar);

    root->AddChild("Services")->AddComponent<GameplayServicesBridge>()->gameController = game;
    // Play testers' think times, kept in the data directory (think export turns them into CSV).
    ThinkCounter::AddToPlayScene(root, game);
}

}  // namespace kestrune
