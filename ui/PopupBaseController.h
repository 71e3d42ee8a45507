// The base of every popup (win, lose, pause, settings, notices, rewards, ...): the same entrance
// and exit animation, the "popup" sound, the input blocker while an animation runs, and the
// popup's close operation on the back-key stack while it is shown.
//
// Entrance: the panel is parked out of sight for one frame at vertical scale 0.01, then put back
// and scaled to 1 (0.22 s, out-quart) while the backdrop fades in to alpha 1. Exit: the panel
// scales from 1 to 0.01 and the backdrop from 0.6666667 to 0 (0.17 s, in-cubic), the panel is
// parked for one frame, then put back where it was and the popup's object is deactivated.
// Both run on the game clock, in a quarter of the time under reduced motion.
//
// Only one animation runs at a time: showing or hiding again restarts it from the panel's real
// position. A popup disabled or destroyed mid-animation puts its panel back, drops its tweens and
// lifts the blocker, so nothing is left parked, blocked or called on a hidden or dead popup.
#pragma once

#include <optional>

#include "engine/core/Callback.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"

namespace kestrune {

class PopupBaseController : public engine::Component {
public:
    static constexpr float kEntranceSeconds = 0.22f;
    static constexpr float kExitSeconds = 0.17f;
    static constexpr float kHiddenScaleY = 0.01f;
    static constexpr float kExitStartAlpha = 0.6666667f;
    static constexpr engine::Vec2 kParkedPosition{99999, 99999};
    static constexpr const char* kPopupSound = "popup";

    // Called once after the popup has finished hiding (not after a temporary hide), then cleared.
    engine::Action onClosed;
    // Scene data: the dimming backdrop and the panel (either may be absent).
    engine::Handle<engine::Image> imgBackground;
    engine::Handle<engine::Node> panelContent;
    // Whether showing and hiding put this popup's close operation on the back-key stack.
    bool backButtonHandle = true;

    // Bound to the close and open buttons; overrides give a popup its own back-key behaviour.
    virtual void OnCloseClicked();
    virtual void OnOpenClicked();

    [[nodiscard]] bool isAnimating() const { return animation_ != 0; }
    [[nodiscard]] bool isHiding() const { return hiding_; }

    void OnDisable() override;

protected:
    void Show(engine::Action onFinished = {});
    void Hide(engine::Action onFinished = {});
    // Closes without firing onClosed and without touching the back-key stack.
    void HideTemporary(engine::Action onFinished = {});

private:
    void BeginExit(bool temporary, engine::Action onFinished);
    void HideFinished();
    // Stops a running animation, putting the panel back and lifting the blocker it raised.
    void StopAnimation();
    void Park();
    void Unpark();
    void RaiseBlocker();
    void LowerBlocker();
    // (this, OnCloseClicked): the call dispatches to the most derived override, and it equals
    // every other callback made the same way, so Hide removes what Show pushed.
    [[nodiscard]] engine::Action BackKeyCallback() { return {this, &PopupBaseController::OnCloseClicked}; }

    engine::Routine Entrance();
    engine::Routine Exit();

    engine::Action onShowFinished_;  // the completion of the entrance under way
    engine::Action onHideFinished_;
    bool isTemporaryHide_ = false;
    bool hiding_ = false;
    bool blockerRaised_ = false;
    std::optional<engine::Vec2> parkedFrom_;
    engine::RoutineId animation_ = 0;
    engine::Tween panelTween_;
    engine::Tween backgroundTween_;
};

}  // namespace kestrune
