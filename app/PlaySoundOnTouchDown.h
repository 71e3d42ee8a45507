// Plays a sound when the pointer goes down on a button (before the click), while the button is
// interactable. The sound's id is the clip's name.
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/PointerEvents.h"

namespace kestrune {

class PlaySoundOnTouchDown : public engine::Component, public engine::IPointerDownHandler {
public:
    std::string clip;
    engine::Handle<engine::Button> button;

    // The scene editor's action: use the button on this object.
    void GetButtonOnThisObject() { button = GetComponent<engine::Button>(); }

    void OnPointerDown(engine::PointerEventData& e) override;
};

}  // namespace kestrune
