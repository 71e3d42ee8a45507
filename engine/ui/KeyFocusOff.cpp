/*
 * Suspends the current focus navigator on enable and lifts that on disable; without a navigator,
 * neither does anything.
 */
#include "engine/ui/KeyFocusOff.h"

#include "engine/ui/FocusNavigator.h"

namespace engine {

void KeyFocusOff::OnEnable() {
    if (FocusNavigator* f = FocusNavigator::Current()) f->Suspend(true);
}

void KeyFocusOff::OnDisable() {
    if (FocusNavigator* f = FocusNavigator::Current()) f->Suspend(false);
}

}  // namespace engine
