// One star button of the rating popup: its number and whether it shows filled.
#pragma once

#include <cstdint>

#include "engine/core/Callback.h"
#include "engine/core/Component.h"
#include "engine/core/Node.h"

namespace kestrune {

class RateAppStarController : public engine::Component {
public:
    std::int32_t index = 0;
    engine::Callback<void(int)> onClick;
    engine::Handle<engine::Node> foreground;
    engine::Handle<engine::Node> background;

    void SetData(int index, bool enabled);
    void OnClick();
};

}  // namespace kestrune
