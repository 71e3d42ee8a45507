// Turns the keys' focus off while its node is active: a scene whose own keys mean something
// else (the designers' editor moves layers with the arrows and hollows with Space) adds one.
#pragma once

#include "engine/core/Component.h"

namespace engine {

class KeyFocusOff : public Component {
public:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine
