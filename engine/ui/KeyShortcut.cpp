/*
 * Keeps the shortcut registered with the current focus navigator while it is enabled; without a
 * navigator, nothing happens.
 */
#include "engine/ui/KeyShortcut.h"

#include "engine/ui/FocusNavigator.h"

namespace engine {

void KeyShortcut::OnEnable() {
    if (FocusNavigator* f = FocusNavigator::Current()) f->Register(this);
}

void KeyShortcut::OnDisable() {
    if (FocusNavigator* f = FocusNavigator::Current()) f->Unregister(this);
}

}  // namespace engine
