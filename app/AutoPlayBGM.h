// Starts the music playlist on the object's first frame.
#pragma once

#include "engine/core/Component.h"

namespace kestrune {

class AutoPlayBGM : public engine::Component {
public:
    void Start() override;
};

}  // namespace kestrune
