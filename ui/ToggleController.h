// A two-button on/off switch: `btnOn` shows while on (pressing it switches off), `btnOff` while
// off (pressing it switches on). Only a press by the player calls `onValueChangedByUser`.
#pragma once

#include "engine/core/Callback.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace kestrune {

class ToggleController : public engine::Component {
public:
    engine::Action onValueChangedByUser;
    bool isOn = false;
    engine::Handle<engine::Node> btnOn;
    engine::Handle<engine::Node> btnOff;

    // Sets the state without calling back.
    void ChangeValue(bool on);
    void BtnOnOnClick();
    void BtnOffOnClick();
};

}  // namespace kestrune
