// Creates a touch effect (a copy of effectClick, unrotated) at the pointer in every frame in
// which the primary pointer (first mouse button or first finger) goes down. The effect removes
// itself; that is the template's business.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Scene.h"

namespace kestrune {

class CreateEffectOnTouch : public engine::Component {
public:
    engine::NodeTemplate effectClick;

    void Update() override;
};

}  // namespace kestrune
