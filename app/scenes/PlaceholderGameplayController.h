// The stand-in play scene until the real one arrives: counts the level as started, goes back to
// "Menu" or reloads itself behind the fade, and gives the back key its pause screen (the back
// key with nothing open opens it; with it open, closes it).
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "ui/PopupBaseController.h"

namespace kestrune {

class PlaceholderGameplayController : public engine::Component {
public:
    engine::Handle<PopupBaseController> popupPause;

    void Start() override;
    void PauseOnClick();
    void MenuOnClick();
    void ReplayOnClick();
};

}  // namespace kestrune
