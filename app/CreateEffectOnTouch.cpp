// The touch effect (see CreateEffectOnTouch.h).
#include "app/CreateEffectOnTouch.h"

#include "engine/core/Engine.h"
#include "engine/ui/Input.h"

namespace kestrune {

void CreateEffectOnTouch::Update() {
    if (effectClick.empty() || !engine::Input::GetMouseButtonDown(0)) return;
    engine::Engine& e = engine();
    engine::Node* parent = e.activeScene() ? e.activeScene()->root() : e.persistentRoot();
    engine::Node* effect = e.Instantiate(effectClick, parent);
    if (!effect) return;
    // The pointer's point in design space is where the camera puts that world point.
    effect->SetPosition(engine::Input::mousePosition());
    effect->localRotation = 0;
}

}  // namespace kestrune
