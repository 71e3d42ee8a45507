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
                engine::Image* baseRevealed = AddPicture(&n, "BaseRevealed", kBaseOffset, face, engine::Color::Rgba8(92, 58, 30));
                engine::Image* baseCovered = AddPicture(&n, "BaseCovered", kBaseOffset, face, engine::Color::Rgba8(52, 34, 20));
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
    return {"AnimatedTile", [](engine::Node& n) {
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
    std::map<std::string, engine::NodeTemplate> out;
    // The country home: a warm sky over a meadow.
    out["GameplayBackgroundCountryHome"] = {"Background", [](engine::Node& n) {
                                                n.StretchToParent();
                                                auto* sky = n.AddComponent<engine::Image>();
                                                sky->color = engine::Color::Rgba8(250, 226, 178);
                                                sky->raycastTarget = false;
                                                engine::Node* meadow = n.AddChild("Meadow");
                                                meadow->anchorMin = {0, 0};
                                                meadow->anchorMax = {1, 0.34f};
                                                meadow->sizeDelta = {0, 0};
                                                auto* grass = meadow->AddComponent<engine::Image>();
                                                grass->color = engine::Color::Rgba8(170, 204, 120);
                                                grass->raycastTarget = false;
                                                // Two clouds above, two bushes below: they come in
                                                // from above and below as the level starts.
                                                auto* decor = n.AddComponent<ChapterGameplayBGController>();
                                                const struct {
                                                    const char* name;
                                                    engine::Vec2 pos, size;
                                                    engine::Color color;
                                                } pieces[] = {
                                                    {"CloudLeft", {-300, 945}, {420, 40}, engine::Color::Rgba8(236, 200, 150)},
                                                    {"CloudRight", {300, 945}, {420, 40}, engine::Color::Rgba8(236, 200, 150)},
                                                    {"BushLeft", {-430, -900}, {240, 130}, engine::Color::Rgba8(120, 170, 90)},
                                                    {"BushRight", {440, -920}, {220, 110}, engine::Color::Rgba8(120, 170, 90)},
                                                };
                                                for (const auto& p : pieces) {
                                                    engine::Image* img = AddPicture(&n, p.name, p.pos, p.size, p.color);
                                                    img->raycastTarget = false;
                                                    decor->images.emplace_back(img->node());
                                                }
                                            }};
    return out;
}

}  // namespace kestrune::gameplayscene
