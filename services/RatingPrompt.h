// The seam between the rating manager and its popup: the manager decides when to ask and what
// the answers do, the screens' side (ui/PopupAskForRateController) shows the stars. The manager
// reaches the popup through this interface only, so services never depend on the screens.
#pragma once

#include "engine/core/Callback.h"

namespace kestrune {

class RatingPrompt {
public:
    virtual ~RatingPrompt() = default;
    // Shows the stars. Five stars call `onFiveStars`, "later" calls `onLater`; one to four stars
    // lead to the feedback popup.
    virtual void Ask(engine::Action onFiveStars, engine::Action onLater) = 0;
    // Whether the prompt is on screen and not on its way out.
    [[nodiscard]] virtual bool IsAsking() const = 0;
};

}  // namespace kestrune
