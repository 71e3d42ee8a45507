/*
 * Assembles the node tree of a playable level and wires its three main components to each other.
 * Build makes the board with its spawner first, then the bar, then the game controller, because
 * the later ones are given pointers to the earlier ones. Tiles and layers are not created here:
 * the components receive templates and instantiate them during play. The withLayouts switch
 * decides whether layout components exist at all, so code that uses them has to cope with their
 * absence.
 */
#include "gameplay/HeadlessPlayScene.h"

#include "engine/core/Engine.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/HorizontalOrVerticalLayoutGroup.h"
#include "gameplay/AnimatedPickedTileController.h"
#include "gameplay/CatSlotController.h"
#include "gameplay/GameController.h"
#include "gameplay/MapSpawner.h"
#include "gameplay/PickedTileController.h"
#include "gameplay/TileController.h"

namespace kestrune {
namespace {

// The other sizes derive from this cell: the board of 9 by 9 cells is 990 x 1080, and a picked
// tile at nine tenths is 99 x 108.
constexpr engine::Vec2 kCell{110, 120};

engine::NodeTemplate TileTemplate() {
    return {"Tile", [](engine::Node& n) {
                n.sizeDelta = kCell;
                n.AddComponent<TileController>();
            }};
}

engine::NodeTemplate LayerTemplate(bool withLayouts) {
    // The flag is captured by value because the template is kept by the spawner and runs long
    // after this function has returned.
    return {"Layer", [withLayouts](engine::Node& n) {
                n.sizeDelta = kCell * 9;
                if (!withLayouts) return;
                // MapSpawner::SpawnTile looks this component up on each layer and sets its column
                // count, skipping that when there is none.
                auto* grid = n.AddComponent<engine::GridLayoutGroup>();
                grid->cellSize = kCell;
                grid->childAlignment = engine::TextAnchor::MiddleCenter;
            }};
}

engine::NodeTemplate PickedTemplate() {
    return {"Picked", [](engine::Node& n) {
                n.sizeDelta = {kCell.x * 0.9f, kCell.y * 0.9f};
                n.AddComponent<PickedTileController>();
            }};
}

engine::NodeTemplate MovingTemplate() {
    return {"Moving", [](engine::Node& n) {
                n.sizeDelta = {kCell.x * 0.9f, kCell.y * 0.9f};
                n.AddComponent<AnimatedPickedTileController>();
            }};
}

}  // namespace

void HeadlessPlayScene::Build(engine::Scene& scene, bool withLayouts) {
    engine::Node* root = scene.root();
    engine::Node* layout = root->AddChild("PlayLayout");
    layout->sizeDelta = {1080, 1920};
    engine::Node* board = layout->AddChild("Board");
    board->sizeDelta = kCell * 9;
    board->anchoredPosition = {0, 200};
    auto* spawner = board->AddComponent<MapSpawner>();
    spawner->allLayersContainer = board;
    spawner->tileTemplate = TileTemplate();
    spawner->layerContainerTemplate = LayerTemplate(withLayouts);

    engine::Node* barNode = layout->AddChild("CatSlot");
    barNode->sizeDelta = {kCell.x * 8, kCell.y};
    barNode->anchoredPosition = {0, -500};
    engine::Node* container = barNode->AddChild("Container");
    container->StretchToParent();
    // Stays null without layouts, and the bar then receives a null containerLayoutGroup.
    engine::HorizontalLayoutGroup* row = nullptr;
    if (withLayouts) {
        row = container->AddComponent<engine::HorizontalLayoutGroup>();
        row->childAlignment = engine::TextAnchor::MiddleLeft;
    }
    engine::Node* moving = layout->AddChild("AnimatedTiles");
    moving->StretchToParent();
    auto* bar = barNode->AddComponent<CatSlotController>();
    bar->container = container;
    bar->containerLayoutGroup = row;
    bar->animatedTileContainer = moving;
    bar->pickedTileTemplate = PickedTemplate();
    bar->animatedTileTemplate = MovingTemplate();

    auto* game = root->AddChild("GameController")->AddComponent<GameController>();
    game->mapSpawner = spawner;
    game->playLayout = layout;
    game->catSlotController = bar;
    game->animatedTileTemplate = MovingTemplate();
    // The same container the bar uses, so tiles moved by either component share one parent that
    // stretches over the whole play layout.
    game->animatedTileContainer = moving;
    // Closes the loop between the two: the controller already points to the bar, and the bar could
    // not point back until the controller existed.
    bar->gameController = game;
}

// Searches the tree on each call instead of remembering the last build, so the answer belongs to
// the scene passed in.
GameController* HeadlessPlayScene::Controller(engine::Scene& scene) {
    return scene.root()->GetComponentInChildren<GameController>(true);
}

}  // namespace kestrune
