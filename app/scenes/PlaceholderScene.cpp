/*
 * Fills a scene with sample controls in code. The helpers in the unnamed namespace create a child
 * node, set its rect and attach a component; BuildPlaceholderScene calls them from the top of the
 * screen down. Slider, toggle and input field follow one pattern: the component goes on the node
 * of its background image and is then pointed at the child parts it drives. The slider and the
 * toggle get their starting values without notification, so building the scene logs no change.
 */
#include "app/scenes/PlaceholderScene.h"

#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

namespace app {
namespace {
using engine::Color;
using engine::Node;
using engine::Vec2;

// Positions count from the parent's centre with y up: a button at y 200, drawn at half size, sits
// 100 pixels above the middle of a 960-pixel window, at 480 - 100 = 380.
Node* Rect(Node* parent, const std::string& name, Vec2 pos, Vec2 size) {
    Node* n = parent->AddChild(name);
    n->anchoredPosition = pos;
    n->sizeDelta = size;
    return n;
}

engine::Image* Panel(Node* parent, const std::string& name, Vec2 pos, Vec2 size, Color c) {
    auto* img = Rect(parent, name, pos, size)->AddComponent<engine::Image>();
    img->color = c;
    return img;
}

// The label covers its whole parent, so the text's alignment, not a position, decides where the
// words stand. It takes no raycasts, which leaves a tap on a caption to the button image behind
// it.
engine::Text* Label(Node* parent, const std::string& text, float size, Color c) {
    Node* n = parent->AddChild("Label");
    n->StretchToParent();
    auto* t = n->AddComponent<engine::Text>();
    t->text = text;
    t->fontSize = size;
    t->color = c;
    t->raycastTarget = false;
    return t;
}

// One string serves as node name, caption and log text. The listener captures it by value because
// it runs after the reference parameter has gone. The button is returned so that a caller can add
// further listeners, as Quit does.
engine::Button* MakeButton(Node* parent, const std::string& name, Vec2 pos, Color c) {
    auto* img = Panel(parent, name, pos, {520, 140}, c);
    Label(img->node(), name, 64, Color::White())->bold = true;
    auto* b = img->node()->AddComponent<engine::Button>();
    b->onClick.AddListener([name] { engine::Log::Info("Button clicked: {}", name); });
    return b;
}

}  // namespace

void BuildPlaceholderScene(engine::Scene& scene) {
    Node* root = scene.root();
    Panel(root, "Background", {0, 0}, {0, 0}, Color::Rgba8(46, 52, 86))->node()->StretchToParent();

    Node* title = Rect(root, "Title", {0, 760}, {1000, 160});
    engine::Text* t = title->AddComponent<engine::Text>();
    t->text = "Kestrune <color=#ffc640>Tiles</color>";
    t->fontSize = 110;
    t->bold = true;
    t->color = Color::White();

    // Button centres sit at design y 200, 20 and -160: at half size in a 540 x 960 window,
    // window pixels (270, 380), (270, 470) and (270, 560).
    MakeButton(root, "Play", {0, 200}, Color::Rgba8(76, 175, 80));
    MakeButton(root, "Options", {0, 20}, Color::Rgba8(33, 150, 243));
    MakeButton(root, "Quit", {0, -160}, Color::Rgba8(229, 57, 53))->onClick.AddListener([] {
        engine::Engine::Current().RequestQuit();
    });

    // Slider: track, fill area with its fill, handle.
    auto* track = Panel(root, "Volume", {0, -340}, {600, 40}, Color::Rgba8(20, 20, 30));
    Node* fillArea = track->node()->AddChild("Fill Area");
    fillArea->StretchToParent();
    auto* fill = Panel(fillArea, "Fill", {0, 0}, {0, 0}, Color::Rgba8(255, 198, 64));
    fill->node()->StretchToParent();
    Node* handleArea = track->node()->AddChild("Handle Slide Area");
    handleArea->StretchToParent();
    auto* handle = Panel(handleArea, "Handle", {0, 0}, {60, 80}, Color::White());
    auto* slider = track->node()->AddComponent<engine::Slider>();
    slider->fillRect = fill->node();
    slider->handleRect = handle->node();
    slider->SetValueWithoutNotify(0.6f);
    slider->onValueChanged.AddListener([](float v) { engine::Log::Info("Slider value: {:.2f}", v); });

    // Toggle with a check mark and a label beside it.
    auto* box = Panel(root, "Sound", {-200, -480}, {80, 80}, Color::White());
    auto* check = Panel(box->node(), "Checkmark", {0, 0}, {50, 50}, Color::Rgba8(76, 175, 80));
    // The mark leaves touches to the box image, which shares its node with the Toggle.
    check->raycastTarget = false;
    auto* toggle = box->node()->AddComponent<engine::Toggle>();
    toggle->graphic = check;
    toggle->SetIsOnWithoutNotify(true);
    toggle->onValueChanged.AddListener([](bool on) { engine::Log::Info("Toggle Sound: {}", on ? "on" : "off"); });
    Node* soundLabel = Rect(root, "SoundLabel", {60, -480}, {360, 80});
    auto* st = soundLabel->AddComponent<engine::Text>();
    st->text = "Sound";
    st->fontSize = 56;
    st->color = Color::White();
    st->alignment = engine::TextAnchor::MiddleLeft;

    // Input field with a placeholder.
    auto* fieldBg = Panel(root, "Name", {0, -620}, {600, 100}, Color::White());
    engine::Text* typed = Label(fieldBg->node(), "", 52, Color::Rgba8(30, 30, 30));
    typed->alignment = engine::TextAnchor::MiddleLeft;
    // Insets of 20 on both sides leave 560 of the 600 units. The hint uses the same ones, so both
    // texts start at the same place.
    typed->node()->SetOffsets({20, 0}, {-20, 0});
    engine::Text* hint = Label(fieldBg->node(), "Your name...", 52, Color::Rgba8(150, 150, 150));
    hint->alignment = engine::TextAnchor::MiddleLeft;
    hint->node()->SetOffsets({20, 0}, {-20, 0});
    auto* field = fieldBg->node()->AddComponent<engine::InputField>();
    field->textComponent = typed;
    field->placeholder = hint;
    field->characterLimit = 20;
    field->onEndEdit.AddListener([](const std::string& s) { engine::Log::Info("Name entered: {}", s); });

    // A small grid of tiles, laid out by the grid layout.
    Node* grid = Rect(root, "Tiles", {0, -820}, {600, 120});
    auto* layout = grid->AddComponent<engine::GridLayoutGroup>();
    // Six cells of 90 and five gaps of 12 add up to 600, exactly the width of the node.
    layout->constraintCount = 6;
    layout->cellSize = {90, 90};
    layout->spacing = {12, 12};
    layout->childAlignment = engine::TextAnchor::MiddleCenter;
    const Color colors[] = {Color::Rgba8(244, 67, 54), Color::Rgba8(255, 152, 0),  Color::Rgba8(255, 235, 59),
                            Color::Rgba8(76, 175, 80), Color::Rgba8(33, 150, 243), Color::Rgba8(156, 39, 176)};
    // The layout places and sizes the tiles, so the position and size given here are only fillers.
    // A bound above the six colours would read past the array.
    for (int i = 0; i < 6; ++i) Panel(grid, "Tile" + std::to_string(i), {0, 0}, {10, 10}, colors[i]);
}

}  // namespace app
