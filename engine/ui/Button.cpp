/*
 * Passes clicks of button 0 to the listeners while interactable.
 */
#include "engine/ui/Button.h"

namespace engine {

void Button::OnPointerClick(PointerEventData& e) {
    if (e.button != 0 || !IsInteractable()) return;
    onClick.Invoke();
}

}  // namespace engine
