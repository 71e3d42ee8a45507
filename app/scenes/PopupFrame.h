// The frame every placeholder popup is built on: a full-screen root holding the popup component
// (hidden until shown), a dimming backdrop that takes the touches behind the panel, and a
// centred panel with a title. Callers add their buttons to the panel.
#pragma once

#include <string>

#include "engine/core/Math.h"
#include "engine/core/Node.h"
#include "ui/PopupBaseController.h"

namespace kestrune {

struct PopupFrame {
    engine::Node* root = nullptr;
    engine::Node* panel = nullptr;
    PopupBaseController* popup = nullptr;
};

[[nodiscard]] PopupFrame AddPopupFrame(engine::Node* parent, const std::string& name, const std::string& title,
                                       engine::Vec2 panelSize = {860, 900});

}  // namespace kestrune
