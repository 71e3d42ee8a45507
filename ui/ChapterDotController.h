// One dot of the menu's page-indicator row; `imgOn` shows on the dot of the displayed chapter.
#pragma once

#include <cstdint>

#include "engine/core/Callback.h"
#include "engine/core/Component.h"

namespace kestrune {

class ChapterDotController : public engine::Component {
public:
    std::int32_t index = 0;
    engine::Callback<void(ChapterDotController*)> onClicked;
    engine::Handle<engine::Node> imgOn;

    void OnClicked();
    void SetState(bool on);
};

}  // namespace kestrune
