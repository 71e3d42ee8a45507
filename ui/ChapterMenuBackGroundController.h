// A chapter's menu background: its top and bottom decor slide in when the chapter's page comes
// up (back to their resting heights) and slide out, 400 away, before the background hides.
#pragma once

#include "engine/core/Component.h"

namespace kestrune {

class ChapterMenuBackGroundController : public engine::Component {
public:
    static constexpr float kSlideSeconds = 0.5f;
    static constexpr float kSlideDistance = 400;

    engine::Handle<engine::Node> topDecor;
    engine::Handle<engine::Node> bottomDecor;

    void Awake() override;
    void Show();
    void Hide();

private:
    void Deactivate();
    float topDefaultYPosition = 0;
    float bottomDefaultYPosition = 0;
};

}  // namespace kestrune
