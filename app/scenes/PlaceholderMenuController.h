// The stand-in menu until the real one arrives: shows how often a level was started (saved
// player data, so it survives a restart), loads "Gameplay" behind the fade, and opens a small
// popup to show the back key closing the top popup.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Text.h"
#include "ui/PopupBaseController.h"

namespace kestrune {

class PlaceholderMenuController : public engine::Component {
public:
    engine::Handle<engine::Text> statusText;
    engine::Handle<PopupBaseController> aboutPopup;

    void Start() override;
    void PlayOnClicked();
    void AboutOnClicked();
};

}  // namespace kestrune
