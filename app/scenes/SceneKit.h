// Small builders the app's scene builders share: rects, images, labels, buttons and the popup
// frame (backdrop, panel, title), set up the way a scene editor would leave them.
#pragma once

#include <string>

#include "app/PlaySoundOnTouchDown.h"
#include "engine/core/Math.h"
#include "engine/core/Node.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "ui/LocalizedText.h"

namespace kestrune::scenekit {

inline engine::Node* AddRect(engine::Node* parent, const std::string& name, engine::Vec2 pos, engine::Vec2 size) {
    engine::Node* n = parent->AddChild(name);
    n->anchoredPosition = pos;
    n->sizeDelta = size;
    return n;
}

// A node stretched over its parent.
inline engine::Node* AddFullScreen(engine::Node* parent, const std::string& name) {
    engine::Node* n = parent->AddChild(name);
    n->StretchToParent();
    return n;
}

inline engine::Image* AddImage(engine::Node* node, engine::Color color, bool raycastTarget = true) {
    auto* img = node->AddComponent<engine::Image>();
    img->color = color;
    img->raycastTarget = raycastTarget;
    return img;
}

// The chrome baked by scripts/make-art, drawn sliced: its rounded corners and rim stay their size
// on a panel or button of any shape. Both are drawn light, so the image's colour tints them.
inline constexpr const char* kPanelSprite = "Assets/_Kestrune/Sprites/Common/Panel.png";
inline constexpr const char* kButtonSprite = "Assets/_Kestrune/Sprites/Common/Button.png";
inline constexpr const char* kButtonPressedSprite = "Assets/_Kestrune/Sprites/Common/ButtonPressed.png";
inline constexpr engine::Image::Border kPanelBorder{56, 56, 56, 56};
inline constexpr engine::Image::Border kButtonBorder{40, 40, 40, 40};

inline engine::Image* AddSliced(engine::Node* node, const char* sprite, engine::Image::Border border,
                                engine::Color color, bool raycastTarget = true) {
    engine::Image* img = AddImage(node, color, raycastTarget);
    img->sprite = engine::Sprite::Load(sprite);
    img->type = engine::Image::Type::Sliced;
    img->sliceBorder = border;
    return img;
}

// A screen's or popup's panel of the given colour.
inline engine::Image* AddPanel(engine::Node* node, engine::Color color) {
    return AddSliced(node, kPanelSprite, kPanelBorder, color);
}

inline engine::Text* AddLabel(engine::Node* parent, const std::string& name, const std::string& text, engine::Vec2 pos,
                              engine::Vec2 size, float fontSize, engine::Color color = engine::Color::White()) {
    auto* t = AddRect(parent, name, pos, size)->AddComponent<engine::Text>();
    t->text = text;
    t->fontSize = fontSize;
    t->color = color;
    t->raycastTarget = false;
    return t;
}

// A coloured button with a centred caption; the caller adds the listeners.
inline engine::Button* AddButton(engine::Node* parent, const std::string& name, const std::string& caption,
                                 engine::Vec2 pos, engine::Vec2 size = {520, 150},
                                 engine::Color color = engine::Color::Rgba8(255, 178, 62)) {
    engine::Node* n = AddRect(parent, name, pos, size);
    AddSliced(n, kButtonSprite, kButtonBorder, color);
    auto* b = n->AddComponent<engine::Button>();
    // Held down, the face sinks onto its lip.
    b->pressedSprite = engine::Sprite::Load(kButtonPressedSprite);
    // Every button of the screens answers the finger with the "button" click.
    auto* click = n->AddComponent<PlaySoundOnTouchDown>();
    click->clip = "button";
    click->button = b;
    AddLabel(n, "Caption", caption, {0, 0}, size, 60, engine::Color::Rgba8(70, 40, 20));
    return b;
}

// A button that is its picture (an icon baked by scripts/make-art), with the "button" click.
inline engine::Button* AddIconButton(engine::Node* parent, const std::string& name, const std::string& sprite,
                                     engine::Vec2 pos, engine::Vec2 size) {
    engine::Node* n = AddRect(parent, name, pos, size);
    engine::Image* image = AddImage(n, engine::Color::White());
    image->sprite = engine::Sprite::Load(sprite);
    image->preserveAspect = true;
    auto* b = n->AddComponent<engine::Button>();
    auto* click = n->AddComponent<PlaySoundOnTouchDown>();
    click->clip = "button";
    click->button = b;
    return b;
}

// A label showing a term of the terms table, following language changes.
inline engine::Text* AddTermLabel(engine::Node* parent, const std::string& name, const std::string& term,
                                  engine::Vec2 pos, engine::Vec2 size, float fontSize,
                                  engine::Color color = engine::Color::White()) {
    engine::Text* t = AddLabel(parent, name, Translate(term), pos, size, fontSize, color);
    t->node()->AddComponent<LocalizedText>()->term = term;
    return t;
}

// A button whose caption is a term of the terms table.
inline engine::Button* AddTermButton(engine::Node* parent, const std::string& name, const std::string& term,
                                     engine::Vec2 pos, engine::Vec2 size = {520, 150},
                                     engine::Color color = engine::Color::Rgba8(255, 178, 62)) {
    engine::Button* b = AddButton(parent, name, Translate(term), pos, size, color);
    b->node()->FindChild("Caption")->AddComponent<LocalizedText>()->term = term;
    return b;
}

// The popups' shared frame on the popup's own component: a dimming backdrop that takes every tap
// behind the panel, and the panel. `Popup` is a PopupBaseController.
template <typename Popup>
Popup* AddPopupFrame(engine::Node* root, engine::Node*& panel, engine::Vec2 size) {
    auto* popup = root->AddComponent<Popup>();
    engine::Node* backdrop = AddFullScreen(root, "Backdrop");
    backdrop->AddComponent<engine::CanvasGroup>()->alpha = 0.6f;
    popup->imgBackground = AddImage(backdrop, engine::Color::Black());
    panel = AddRect(root, "Panel", {0, 0}, size);
    AddPanel(panel, engine::Color::Rgba8(255, 246, 228));
    popup->panelContent = panel;
    return popup;
}

}  // namespace kestrune::scenekit
