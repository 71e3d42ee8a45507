// The play scene's templates (see GameplayTemplates.h). A tile is its face picture (the tile art
// has its own frame) over a darker base offset down and right, which gives the stack its depth;
// the question mark lies above the face.
#include "app/scenes/GameplayTemplates.h"

#include "engine/ui/Button.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/Image.h"
#include "gameplay/AnimatedPickedTileController.h"
#include "gameplay/PickedTileController.h"
#include "gameplay/TileController.h"
#include "ui/ChapterGameplayBGController.h"

namespace kestrune::gameplayscene {
namespace {

constexpr engine::Vec2 kBaseOffset{5, -7};

engine::Image* AddPicture(engine::Node* parent, const std::string& name, engine::Vec2 pos, engine::Vec2 size,
                          engine::Color color = engine::Color::White()) {
    engine::Node* n = parent->AddChild(name);
    n->anchoredPosition = pos;
    n->sizeDelta = size;
    auto* image = n->AddComponent<engine::Image>();
    image->color = color;
    return image;
}

}  // namespace

engine::NodeTemplate LayerContainerTemplate() {
    return {"Layer", [](engine::Node& n) {
                n.sizeDelta = kCell * 9;
                auto* grid = n.AddComponent<engine::GridLayoutGroup>();
                grid->cellSize = kCell;
                grid->childAlignment = engine::TextAnchor::MiddleCenter;
                grid->constraint = engine::GridLayoutGroup::Constraint::FixedColumnCount;
                grid->constraintCount = 9;
            }};
}

engine::NodeTemplate TileTemplate() {
    return {"Tile", [](engine::Node& n) {
                n.sizeDelta = kCell;
                const engine::Vec2 face = kCell - engine::Vec2{8, 8};
                engine::Image* baseRevealed =
                    AddPicture(&n, "BaseRevealed", kBaseOffset, face, engine::Color::Rgba8(92, 58, 30));
                engine::Image* baseCovered =
                    AddPicture(&n, "BaseCovered", kBaseOffset, face, engine::Color::Rgba8(52, 34, 20));
                engine::Image* tile = AddPicture(&n, "Tile", {0, 0}, face);
                engine::Image* question = AddPicture(&n, "Question", {0, 0}, face);
                // A tile shows nothing and takes no tap until the deal gives it a type: it starts
                // that way, so building a board changes no look twice.
                baseRevealed->node()->SetActive(false);
                baseCovered->node()->SetActive(false);
                tile->SetEnabled(false);
                question->SetEnabled(false);
                auto* button = n.AddComponent<engine::Button>();
                button->interactable = false;
                auto* controller = n.AddComponent<TileController>();
                controller->imgBaseRevealed = baseRevealed->node();
                controller->imgBaseCovered = baseCovered->node();
                controller->imgTile = tile;
                controller->imgQuestion = question;
                controller->button = button;
            }};
}

engine::NodeTemplate PickedTileTemplate() {
    return {"PickedTile", [](engine::Node& n) {
                n.sizeDelta = kSlot;
                n.AddComponent<PickedTileController>();
            }};
}

engine::NodeTemplate AnimatedTileTemplate() {
    return {
        "AnimatedTile", [](engine::Node& n) {
            n.sizeDelta = kSlot;
            auto* picture = n.AddComponent<AnimatedPickedTileController>();
            engine::Node* reveal = n.AddChild("RevealBase");
            reveal->StretchToParent();
            engine::Node* cover = n.AddChild("CoverBase");
            cover->StretchToParent();
            AddPicture(reveal, "Shadow", kBaseOffset, kSlot, engine::Color::Rgba8(92, 58, 30))->raycastTarget = false;
            AddPicture(cover, "Shadow", kBaseOffset, kSlot, engine::Color::Rgba8(52, 34, 20))->raycastTarget = false;
            engine::Image* revealImg = AddPicture(reveal, "Tile", {0, 0}, kSlot);
            engine::Image* coverImg = AddPicture(cover, "Tile", {0, 0}, kSlot);
            engine::Image* question = AddPicture(&n, "Question", {0, 0}, kSlot);
            for (engine::Image* i : {revealImg, coverImg, question}) i->raycastTarget = false;
            picture->revealBase = reveal;
            picture->coverBase = cover;
            picture->revealImg = revealImg;
            picture->coverImg = coverImg;
            picture->imgQuestion = question;
            picture->followLerp = 18;
        }};
}

std::map<std::string, engine::NodeTemplate> BackgroundTemplates() {
    // One background per chapter theme: the theme's picture over the whole screen, with its decor
    // strips along the top and bottom edges (pictures by scripts/make-art).
    static const char* const kThemes[] = {"CountryHome", "BloomGarden", "Seaside", "SweetShop",
                                          "AutumnWoods", "StarVoyage",  "Carnival"};
    std::map<std::string, engine::NodeTemplate> out;
    for (int i = 0; i < 7; ++i) {
        const std::string folder = "Assets/_Kestrune/Sprites/Backgrounds/Chapter" + std::to_string(i + 1);
        out[std::string("GameplayBackground") + kThemes[i]] = {
            "Background", [folder](engine::Node& n) {
                n.StretchToParent();
                auto* sky = n.AddComponent<engine::Image>();
                sky->sprite = engine::Sprite::Load(folder + "Background.png");
                sky->raycastTarget = false;
                // The decor strips come in as the level starts: the top one from above, the bottom
                // one from below.
                auto* decorIn = n.AddComponent<ChapterGameplayBGController>();
                for (const char* edge : {"Top", "Bottom"}) {
                    const bool top = edge[0] == 'T';
                    engine::Node* strip = n.AddChild(std::string("Decor") + edge);
                    strip->anchorMin = {0, top ? 1.f : 0.f};
                    strip->anchorMax = {1, top ? 1.f : 0.f};
                    strip->pivot = {0.5f, top ? 1.f : 0.f};
                    strip->sizeDelta = {0, 300};
                    auto* decor = strip->AddComponent<engine::Image>();
                    decor->sprite = engine::Sprite::Load(folder + "Decor" + edge + ".png");
                    decor->raycastTarget = false;
                    decorIn->images.emplace_back(strip);
                }
            }};
    }
    return out;
}

}  // namespace kestrune::gameplayscene
