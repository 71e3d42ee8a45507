// A sound on touch-down of a button (see PlaySoundOnTouchDown.h).
#include "app/PlaySoundOnTouchDown.h"

#include "engine/platform/Platform.h"

namespace kestrune {

void PlaySoundOnTouchDown::OnPointerDown(engine::PointerEventData& /*e*/) {
    const engine::Button* b = button.get();
    if (!b || !b->IsInteractable() || clip.empty()) return;
    engine::Platform::Audio().Play(clip);
}

}  // namespace kestrune
