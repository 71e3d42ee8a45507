// What the popup and back-key tests share: a scene with the back-key object and the input
// blocker (as the bootstrap would make them), a test popup that opens its protected operations
// and counts its close operation, and a component whose operations count their calls.
#pragma once

#include <stdexcept>
#include <string>

#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/testing/Harness.h"
#include "engine/ui/Image.h"
#include "ui/BlockInteractionCanvasController.h"
#include "ui/PopupBaseController.h"
#include "ui/PressBackKeyController.h"

namespace kestrune::test {

class TestPopup : public PopupBaseController {
public:
    using PopupBaseController::Hide;
    using PopupBaseController::HideTemporary;
    using PopupBaseController::Show;
    int closeClicks = 0;
    void OnCloseClicked() override {
        ++closeClicks;
        Hide();
    }
};

class Counter : public engine::Component {
public:
    int calls = 0;
    int throws = 0;
    void Count() { ++calls; }
    void Throw() {
        ++throws;
        throw std::runtime_error("broken close");
    }
};

struct PopupParts {
    TestPopup* popup = nullptr;
    engine::Node* panel = nullptr;
    engine::Image* backdrop = nullptr;
};

inline PopupParts AddTestPopup(engine::Node* parent, const std::string& name, engine::Vec2 panelPos = {30, -40}) {
    PopupParts p;
    engine::Node* root = parent->AddChild(name);
    root->StretchToParent();
    p.popup = root->AddComponent<TestPopup>();
    engine::Node* bg = root->AddChild("Backdrop");
    bg->StretchToParent();
    p.backdrop = bg->AddComponent<engine::Image>();
    p.panel = root->AddChild("Panel");
    p.panel->sizeDelta = {600, 600};
    p.panel->SetLocalPosition(panelPos);
    p.popup->imgBackground = p.backdrop;
    p.popup->panelContent = p.panel;
    root->SetActive(false);
    return p;
}

// The persistent back-key object and blocker, in a scene of their own.
inline void AddServices(engine::Scene& s) {
    s.root()->AddChild("PressBackKeyController")->AddComponent<PressBackKeyController>();
    engine::Node* blocker = s.root()->AddChild("BlockInteractionCanvas");
    blocker->StretchToParent();
    blocker->AddComponent<engine::Image>()->color = engine::Color::Clear();
    blocker->AddComponent<BlockInteractionCanvasController>();
}

}  // namespace kestrune::test
