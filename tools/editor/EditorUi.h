// Small builders the tool scenes share: panels, labels, buttons and input fields in the
// designers' dark look.
#pragma once

#include <string>

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"

namespace kestrune::editor::ui {

inline engine::Node* Rect(engine::Node* parent, const std::string& name, engine::Vec2 pos, engine::Vec2 size) {
    engine::Node* n = parent->AddChild(name);
    n->anchoredPosition = pos;
    n->sizeDelta = size;
    return n;
}

inline engine::Text* Label(engine::Node* parent, const std::string& name, const std::string& text, engine::Vec2 pos,
                           engine::Vec2 size, float fontSize, engine::Color color = engine::Color::White(),
                           engine::TextAnchor align = engine::TextAnchor::MiddleLeft) {
    auto* t = Rect(parent, name, pos, size)->AddComponent<engine::Text>();
    t->text = text;
    t->fontSize = fontSize;
    t->color = color;
    t->alignment = align;
    t->raycastTarget = false;
    return t;
}

inline engine::Button* Button(engine::Node* parent, const std::string& name, const std::string& caption,
                              engine::Vec2 pos, engine::Vec2 size,
                              engine::Color color = engine::Color::Rgba8(70, 90, 130)) {
    engine::Node* n = Rect(parent, name, pos, size);
    n->AddComponent<engine::Image>()->color = color;
    auto* b = n->AddComponent<engine::Button>();
    Label(n, "Caption", caption, {0, 0}, size, 30, engine::Color::White(), engine::TextAnchor::MiddleCenter);
    return b;
}

// A tool scene's status line: a problem is logged (under the tool's name) and shown in red,
// anything else in the usual pale blue. `label` may be null (a scene built without one).
inline void ShowStatus(engine::Text* label, const char* tool, const std::string& status, bool problem) {
    if (problem) engine::Log::Warning("{}: {}", tool, status);
    if (label) {
        label->text = status;
        label->color = problem ? engine::Color::Rgba8(255, 120, 100) : engine::Color::Rgba8(200, 230, 255);
    }
}

// A selection border under a button (shown when it is the chosen one).
inline engine::Node* Border(engine::Node* button) {
    engine::Node* border = button->AddChild("Border");
    border->anchorMin = {0, 0};
    border->anchorMax = {1, 0};
    border->pivot = {0.5f, 0};
    border->sizeDelta = {0, 8};
    auto* img = border->AddComponent<engine::Image>();
    img->color = engine::Color::Rgba8(255, 200, 60);
    img->raycastTarget = false;
    return border;
}

inline engine::InputField* Field(engine::Node* parent, const std::string& name, const std::string& hintText,
                                 engine::Vec2 pos, engine::Vec2 size) {
    engine::Node* n = Rect(parent, name, pos, size);
    n->AddComponent<engine::Image>()->color = engine::Color::Rgba8(235, 235, 240);
    engine::Text* typed = Label(n, "Text", "", {0, 0}, size, 30, engine::Color::Rgba8(20, 20, 30));
    typed->node()->StretchToParent();
    typed->node()->SetOffsets({12, 0}, {-12, 0});
    engine::Text* hint = Label(n, "Hint", hintText, {0, 0}, size, 30, engine::Color::Rgba8(140, 140, 150));
    hint->node()->StretchToParent();
    hint->node()->SetOffsets({12, 0}, {-12, 0});
    auto* field = n->AddComponent<engine::InputField>();
    field->textComponent = typed;
    field->placeholder = hint;
    field->characterLimit = 200;
    return field;
}

}  // namespace kestrune::editor::ui
