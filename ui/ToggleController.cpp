// The two-button switch (see ToggleController.h).
#include "ui/ToggleController.h"

namespace kestrune {

// Keeps isOn and the two buttons' visibility in step; a press changes the state before calling
// back, so the listener reads the new value.
void ToggleController::ChangeValue(bool on) {
    isOn = on;
    if (engine::Node* n = btnOn.get()) n->SetActive(on);
    if (engine::Node* n = btnOff.get()) n->SetActive(!on);
}

void ToggleController::BtnOnOnClick() {
    ChangeValue(false);
    onValueChangedByUser();
}

void ToggleController::BtnOffOnClick() {
    ChangeValue(true);
    onValueChangedByUser();
}

}  // namespace kestrune
