// Plays a sound, at the object's position, on the object's first frame (when an id is set).
#pragma once

#include <string>

#include "engine/core/Component.h"

namespace kestrune {

class PlaySoundOnStart : public engine::Component {
public:
    std::string audioID;

    void Start() override;
};

}  // namespace kestrune
