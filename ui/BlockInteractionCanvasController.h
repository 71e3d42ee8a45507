// The full-screen input blocker: while its object is active, touches and clicks stop at it and
// never reach the screens beneath (its look, a transparent raycast-target image over the whole
// canvas on a top sorting order, is scene data). Popups show it while they animate.
// One persistent object: the first one claims the instance, survives scene changes and hides
// itself; later copies destroy themselves. It is one on/off state, not a counter.
#pragma once

#include "engine/core/Component.h"

namespace kestrune {

class BlockInteractionCanvasController : public engine::Component {
public:
    // The registered blocker; with none registered, an active one found in the loaded scenes.
    [[nodiscard]] static BlockInteractionCanvasController* Instance();

    void Show();
    void Hide();
    [[nodiscard]] bool IsShowing() const;

    void Awake() override;
};

}  // namespace kestrune
