// The play scene's layout and the references between its components, as a scene editor would
// leave them (see GameplayScene.h). Design space: 1080 x 1920, y up, centred.
//
// Portrait:
//   top      pause button, level and chapter labels, score, combo label and combo bar
//   middle   the play area (scaled by the level's size): the board, the bar under it
//   bottom   undo, hint and shuffle with their stocks
// Landscape (the canvas is wider, still 1920 high; the canvas' CanvasScaler switches):
//   middle   the play area, larger: the board over the whole height, the bar under it, where a
//            player's eye goes from a picked tile
//   left     pause, level and chapter, score, combo: what is read, not touched, in play
//   right    undo, hint and shuffle stacked, in reach of the mouse beside the board
#include "app/scenes/GameplayScene.h"

#include <string>
#include <tuple>

#include "app/CanvasScaler.h"
#include "app/SceneLoader.h"
#include "app/scenes/GameplayScreens.h"
#include "app/scenes/GameplayServicesBridge.h"
#include "app/scenes/GameplayTemplates.h"
#include "app/scenes/KeepAwakeWhilePlaying.h"
#include "app/scenes/RewardPopups.h"
#include "app/scenes/SceneKit.h"
#include "app/scenes/ServiceTemplates.h"
#include "engine/ui/Animator.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/FocusHome.h"
#include "engine/ui/HorizontalOrVerticalLayoutGroup.h"
#include "engine/ui/KeyShortcut.h"
#include "engine/ui/Slider.h"
#include "gameplay/CatSlotController.h"
#include "gameplay/GameController.h"
#include "gameplay/MapSpawner.h"
#include "gameplay/ThinkCounter.h"
#include "tutorial/ForceClickController.h"
#include "tutorial/TutorialController.h"
#include "ui/ConfettiEffect.h"
#include "ui/PauseController.h"
#include "ui/PressBackKeyController.h"

namespace kestrune {

using namespace scenekit;
using namespace gameplayscene;

namespace {

const engine::Color kInk = engine::Color::Rgba8(92, 56, 28);
const engine::Color kSlotColor = engine::Color::Rgba8(232, 200, 150);

constexpr float kBoardY = 110;
constexpr float kBarY = -555;
constexpr float kBoardTop = 665;  // just under the combo bar
constexpr int kBarSlots = CatSlotController::kDefaultMaxTile;
// The tray holds the seven slots and the eighth's place, where the extra-cell button sits.
constexpr int kBarPlaces = kBarSlots + 1;

// Landscape: the play area grows by kWideScale (the top controls no longer take its top), and
// the side columns stand kSideX either side of the centre, clear of the board's area.
constexpr float kWideScale = 1.25f;
constexpr float kWideY = 25;
constexpr float kSideX = 940;

void LoadBehindFade(const std::string& scene) { SceneLoader::LoadLevel(scene, true); }

// The bar: a tray showing the chapter's bar picture with its slots, the chapter's "picked"
// picture that lights up as each tile arrives (the tray's "PickedTile" clip), the row of place
// holders, and the extra-cell button in the tray's eighth place (kept hidden until its popup
// exists).
CatSlotController* AddCatSlot(engine::Node* playLayout) {
    const float width = kBarPlaces * kSlot.x + (kBarPlaces - 1) * kSlotSpacing + 28;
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

    const float eighthX = -width / 2 + 14 + kSlot.x / 2 + static_cast<float>(kBarSlots) * (kSlot.x + kSlotSpacing);
    engine::Button* addCellButton =
        AddIconButton(barNode, "AddCell", "Assets/_Kestrune/Sprites/Common/AddCell.png", {eighthX, 0}, kSlot);
    addCellButton->onClick.AddListener({bar, &CatSlotController::AddCellButtonOnClick});
    engine::Node* addCell = addCellButton->node();
    addCell->SetActive(false);
    bar->btnAddCell = addCell;
    return bar;
}

// A help button: its icon, and its stock in a badge at the top right.
engine::Button* AddHelpButton(engine::Node* parent, const std::string& name, const std::string& icon, float x,
                              engine::Handle<engine::Text>& count) {
    // The banner strip takes the bottom 80 design pixels: the buttons end 20 above it (and
    // their badges well under the bar).
    engine::Node* n = AddRect(parent, name, {x, -770}, {180, 180});
    // The card and the stock's badge are make-art's pictures.
    AddImage(n, engine::Color::White())->sprite = engine::Sprite::Load("Assets/_Kestrune/Sprites/Common/HelpCard.png");
    auto* button = n->AddComponent<engine::Button>();
    engine::Node* iconNode = AddRect(n, "Icon", {0, 0}, {140, 140});
    auto* image = AddImage(iconNode, engine::Color::White(), false);
    image->sprite = engine::Sprite::Load(icon);
    engine::Node* badge = AddRect(n, "Badge", {70, 70}, {76, 64});
    AddImage(badge, engine::Color::White(), false)->sprite =
        engine::Sprite::Load("Assets/_Kestrune/Sprites/Common/CountBadge.png");
    count = AddLabel(badge, "Count", "0", {0, 0}, {76, 64}, 40);
    return button;
}

void AddTopControls(engine::Node* canvas, GameController* game, CanvasScaler* layouts) {
    engine::Node* top = AddFullScreen(canvas, "TopUIs");
    game->topUIs = top->AddComponent<engine::CanvasGroup>();
    // Clear of the chapter's corner decoration, left of the level title.
    engine::Button* pause =
        AddIconButton(top, "PauseButton", "Assets/_Kestrune/Sprites/Common/Pause.png", {-360, 850}, {120, 120});
    pause->onClick.AddListener({game, &GameController::PauseOnClick});
    game->btnPause = pause->node();
    pause->node()->AddComponent<engine::KeyShortcut>()->key = engine::Key::P;
    game->levelText = AddLabel(top, "LevelText", "", {0, 870}, {560, 80}, 60, kInk);
    game->chapterText = AddLabel(top, "ChapterText", "", {0, 805}, {560, 60}, 40, kInk);
    // A card under the score: the chapters' corner decorations sit right behind it.
    AddImage(AddRect(top, "ScoreCard", {410, 865}, {200, 124}), engine::Color::Rgba8(255, 246, 228, 225), false);
    AddTermLabel(top, "ScoreCaption", "score", {410, 895}, {220, 50}, 34, kInk);
    game->scoreText = AddLabel(top, "ScoreText", "0", {410, 845}, {220, 70}, 56, kInk);
    game->txtCombo = AddLabel(top, "ComboText", Translate("Combo") + " +0", {0, 735}, {400, 60}, 44,
                              engine::Color::Rgba8(200, 100, 30));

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

    // Landscape: the left column, read from the top like the portrait's top rows, below the
    // corner decorations (they take the top 300 design pixels).
    const engine::Vec2 left{-kSideX, 0};
    layouts->AddPlacement(pause->node(), left + engine::Vec2{0, 590});
    layouts->AddPlacement(game->levelText->node(), {left + engine::Vec2{0, 450}, {480, 80}});
    layouts->AddPlacement(game->chapterText->node(), {left + engine::Vec2{0, 380}, {480, 60}});
    layouts->AddPlacement(top->FindChild("ScoreCard"), left + engine::Vec2{0, 210});
    layouts->AddPlacement(top->FindChild("ScoreCaption"), left + engine::Vec2{0, 240});
    layouts->AddPlacement(game->scoreText->node(), left + engine::Vec2{0, 190});
    layouts->AddPlacement(game->txtCombo->node(), left + engine::Vec2{0, 50});
    layouts->AddPlacement(barNode, {left + engine::Vec2{0, 0}, {440, 22}});
}

void AddBottomControls(engine::Node* canvas, GameController* game, CanvasScaler* layouts) {
    engine::Node* bottom = AddFullScreen(canvas, "BottomUIs");
    game->bottomUIs = bottom->AddComponent<engine::CanvasGroup>();
    game->undoButton =
        AddHelpButton(bottom, "UndoButton", "Assets/_Kestrune/Sprites/HelpItems/Undo.png", -300, game->txtUndoCount);
    game->hintButton =
        AddHelpButton(bottom, "HintButton", "Assets/_Kestrune/Sprites/HelpItems/Hint.png", 0, game->txtHintCount);
    game->shuffleButton = AddHelpButton(bottom, "ShuffleButton", "Assets/_Kestrune/Sprites/HelpItems/Shuffle.png", 300,
                                        game->txtShuffleCount);
    game->undoButton->onClick.AddListener({game, &GameController::UndoOnClick});
    game->hintButton->onClick.AddListener({game, &GameController::HintOnClick});
    game->shuffleButton->onClick.AddListener({game, &GameController::ShuffleOnClick});
    // The help items' keys (the pad's X, Y and shoulders send the same).
    game->undoButton->node()->AddComponent<engine::KeyShortcut>()->key = engine::Key::U;
    game->hintButton->node()->AddComponent<engine::KeyShortcut>()->key = engine::Key::H;
    game->shuffleButton->node()->AddComponent<engine::KeyShortcut>()->key = engine::Key::S;
    // Landscape: the right column, top to bottom in the portrait's left-to-right order.
    layouts->AddPlacement(game->undoButton->node(), {kSideX, 300});
    layouts->AddPlacement(game->hintButton->node(), {kSideX, 40});
    layouts->AddPlacement(game->shuffleButton->node(), {kSideX, -220});
}

// The tutorial: the block mask (every tap, while the steps run), the forced-click overlay (four
// dimming pieces around the focused rectangle, the rectangle itself taking the tap, a frame as
// the pointing effect) and the instruction above them.
TutorialController* AddTutorial(engine::Node* root, GameController* game, CanvasScaler* layouts) {
    engine::Node* tutorialNode = AddFullScreen(root, "Tutorial");
    tutorialNode->AddComponent<engine::CanvasGroup>();  // the pause screen hides it
    auto* tutorial = tutorialNode->AddComponent<TutorialController>();
    tutorial->gameController = game;
    engine::Node* mask = AddFullScreen(tutorialNode, "BlockInteractionMask");
    AddImage(mask, engine::Color::Rgba8(0, 0, 0, 0));
    mask->SetActive(false);
    tutorial->blockInteractionMask = mask;

    engine::Node* overlay = AddFullScreen(tutorialNode, "ForceClick");
    auto* force = overlay->AddComponent<ForceClickController>();
    force->canvasGroup = overlay->AddComponent<engine::CanvasGroup>();
    for (size_t i = 0; i < force->dimPieces.size(); ++i) {
        engine::Node* dim = AddRect(overlay, "Dim" + std::to_string(i), {0, 0}, {0, 0});
        AddImage(dim, engine::Color::Rgba8(0, 0, 0, 190));
        force->dimPieces[i] = dim;
    }
    engine::Node* focus = AddRect(overlay, "FocusedRect", {0, 0}, {120, 120});
    AddImage(focus, engine::Color::Rgba8(255, 255, 255, 0));
    focus->AddComponent<engine::Button>()->onClick.AddListener({force, &ForceClickController::OnFocusedRectClicked});
    force->focusedRect = focus;
    engine::Node* frame = AddFullScreen(focus, "Effect");
    const engine::Color glow = engine::Color::Rgba8(255, 214, 70);
    for (const auto& [name, min, max] : {std::tuple{"Top", engine::Vec2{0, 1}, engine::Vec2{1, 1}},
                                         std::tuple{"Bottom", engine::Vec2{0, 0}, engine::Vec2{1, 0}},
                                         std::tuple{"Left", engine::Vec2{0, 0}, engine::Vec2{0, 1}},
                                         std::tuple{"Right", engine::Vec2{1, 0}, engine::Vec2{1, 1}}}) {
        engine::Node* bar = frame->AddChild(name);
        bar->anchorMin = min;
        bar->anchorMax = max;
        bar->sizeDelta = {10, 10};
        AddImage(bar, glow, false);
    }
    force->effect = frame;
    overlay->SetActive(false);
    tutorial->forcedClickController = force;

    engine::Node* textBack = AddRect(tutorialNode, "TutorialTextBack", {0, 600}, {1000, 170});
    AddImage(textBack, engine::Color::Rgba8(255, 246, 228, 235), false);
    engine::Text* text = AddLabel(textBack, "TutorialText", "", {0, 0}, {960, 160}, 40, kInk);
    text->node()->AddComponent<LocalizedText>();
    tutorial->tutorialText = text;
    tutorial->tutorialTextPanel = textBack;
    // Landscape: over the left column, off the larger board.
    layouts->AddPlacement(textBack, {{-kSideX, -330}, {520, 460}});
    layouts->AddPlacement(text->node(), {{0, 0}, {480, 420}});
    tutorial->confettiEffect = {
        "Confetti", [](engine::Node& n) {
            n.sizeDelta = {10, 10};
            auto* confetti = n.AddComponent<ConfettiEffect>();
            for (int i = 1; i <= 6; ++i)
                confetti->pictures.push_back("Assets/_Kestrune/Sprites/Confetti/Confetti" + std::to_string(i) + ".png");
        }};
    tutorial->confettiParent = tutorialNode;
    tutorial->hintButton = game->hintButton;
    tutorial->undoButton = game->undoButton;
    tutorial->shuffleButton = game->shuffleButton;
    tutorialNode->SetActive(false);
    game->tutorialController.Set(tutorial);
    return tutorial;
}

}  // namespace

void BuildGameplayScene(engine::Scene& scene) {
    AddBootstrap(scene);
    engine::Node* root = scene.root();
    root->AddChild("SavedLanguage")->AddComponent<SavedLanguageApplier>();
    engine::Node* canvas = AddFullScreen(root, "GameplayCanvas");
    auto* layouts = canvas->AddComponent<CanvasScaler>();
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
    // The screens fade the whole play area out behind them (see ui/PlayScreens).
    playLayout->AddComponent<engine::CanvasGroup>();
    game->playLayout = playLayout;
    // Landscape: the board and the bar together, larger, over the canvas' height (the board's
    // own fit to its area is unchanged: the area grows with it).
    layouts->AddPlacement(playLayout, {{0, kWideY}, {1080, 1920}, kWideScale});
    // Between the combo bar and the slot bar, the full width less a margin.
    game->boardAreaSize = {1060, 2 * (kBoardTop - kBoardY)};
    engine::Node* board = AddRect(playLayout, "Board", {0, kBoardY}, kCell * 9);
    board->AddComponent<engine::FocusHome>();  // keys start on the tiles, not on Pause
    auto* spawner = board->AddComponent<MapSpawner>();
    spawner->allLayersContainer = board;
    spawner->tileTemplate = TileTemplate();
    spawner->layerContainerTemplate = LayerContainerTemplate();
    game->mapSpawner = spawner;
    CatSlotController* bar = AddCatSlot(playLayout);
    bar->gameController = game;
    game->catSlotController = bar;

    AddTopControls(canvas, game, layouts);
    AddBottomControls(canvas, game, layouts);

    // Moving tile pictures (bar flights, undo, shuffle) draw above the board, the bar and the
    // controls, unscaled: they take the play area's scale themselves.
    engine::Node* moving = AddFullScreen(canvas, "AnimatedTiles");
    moving->AddComponent<engine::CanvasGroup>()->blocksRaycasts = false;
    bar->animatedTileContainer = moving;
    game->animatedTileContainer = moving;
    game->animatedTileTemplate = AnimatedTileTemplate();

    game->winScreen.Set(AddWinScreen(root));
    game->popupLoseScreen.Set(AddLoseScreen(root));
    AddRewardPopups(root, game, bar);
    // Above the screens: the tutorial's last step highlights the win screen's Next.
    TutorialController* tutorial = AddTutorial(root, game, layouts);
    // Above the tutorial: while the game is paused nothing of the lesson shows or hears a tap.
    PauseController* pause = AddPauseScreen(root);
    pause->covered.emplace_back(tutorial->node()->GetComponent<engine::CanvasGroup>());
    game->pauseScreen.Set(pause);

    root->AddChild("Services")->AddComponent<GameplayServicesBridge>()->gameController = game;
    // Play testers' think times, kept in the data directory (think export turns them into CSV).
    ThinkCounter::AddToPlayScene(root, game);
    KeepAwakeWhilePlaying::AddToPlayScene(root, game);
}

}  // namespace kestrune
