// A chapter's play background: its decor pieces (at least four) come in when the level starts,
// the first half from 4 world units above, the rest from 4 below.
#pragma once

#include <vector>

#include "engine/core/Component.h"

namespace kestrune {

class ChapterGameplayBGController : public engine::Component {
public:
    static constexpr float kWorldUnit = 100;  // design pixels
    static constexpr float kOffsetUnits = 4;
    static constexpr float kSeconds = 0.5f;

    std::vector<engine::Handle<engine::Node>> images;

    void Start() override;
};

}  // namespace kestrune
