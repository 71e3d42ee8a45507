// The forced-click overlay: a full-screen layer that leaves one spot of the screen usable. It
// dims everything around its focused rectangle (four dimming pieces around it, which also take
// every tap that lands outside it), keeps the rectangle on its target while the target moves,
// and shows a pointing effect. A tap on the focused rectangle hides the overlay (with
// `hideOnClick`) and tells its caller; the tap never reaches the target, the caller performs
// the target's action itself.
//
// The show operations do their work at once and return the fade-in-and-wait routine, which
// ends once the overlay is hidden; the caller awaits it.
#pragma once

#include <array>

#include "engine/core/Callback.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Routine.h"
#include "engine/ui/CanvasGroup.h"

namespace kestrune {

class ForceClickController : public engine::Component {
public:
    static constexpr float kFadeSeconds = 0.5f;
    static constexpr float kFocusPadding = 16;  // design pixels around the target

    engine::Action onFocusOnRectClicked;
    engine::Handle<engine::CanvasGroup> canvasGroup;
    engine::Handle<engine::Node> effect;
    engine::Handle<engine::Node> focusedRect;
    // The four dimming pieces above, below, left and right of the focused rectangle.
    std::array<engine::Handle<engine::Node>, 4> dimPieces;
    bool isAppearing = false;
    bool hideOnClick = true;

    [[nodiscard]] engine::Routine ShowFocusOnTransform(engine::Node* rect, bool animated, bool hideOnClick);
    [[nodiscard]] engine::Routine ShowFocusOnRectTransform(engine::Node* rect, bool animated, bool hideOnClick,
                                                           bool isOverlayCanvas);
    [[nodiscard]] engine::Routine ShowFocusRect(engine::Vec2 position, bool animated, bool hideOnClick);
    // Moves the focused rectangle to a design-space position.
    void UpdateFocusPosition(engine::Vec2 position);
    void OnFocusedRectClicked();
    void Hide();

    // The anchored position of the focused rectangle over a user-interface target: its centre
    // mapped through the screen into the overlay's own rectangle, whatever the target's pivot.
    [[nodiscard]] engine::Vec2 MapToOverlay(const engine::Node& rect, bool isOverlayCanvas) const;

    void Start() override;

private:
    void Activate(bool hide);
    void FitTo(const engine::Node* target);
    void LayOutDimming();
    engine::Routine FadeInAndWait(bool animated);
    engine::Routine Follow(engine::Handle<engine::Node> target, bool mapped, bool isOverlayCanvas);
    void SetOpacity(float a);

    bool shown_ = false;
};

}  // namespace kestrune
