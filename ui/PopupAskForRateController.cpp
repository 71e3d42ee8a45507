// The rating popup (see PopupAskForRateController.h).
#include "ui/PopupAskForRateController.h"

#include "engine/core/Node.h"
#include "ui/PopupRate1_4Controller.h"

namespace kestrune {

// Asks for a rating and passes the answer on. Ask stores the callbacks and shows the popup; a
// button then runs the matching callback before the hide starts.
void PopupAskForRateController::Show() { PopupBaseController::Show(); }

void PopupAskForRateController::Ask(engine::Action onFiveStars, engine::Action onLater) {
    on5StarClicked = std::move(onFiveStars);
    on14StarClicked = {};
    onRateLaterClicked = std::move(onLater);
    Show();
}

// Turns false as soon as the exit begins, though the node stays active until its animation ends.
bool PopupAskForRateController::IsAsking() const { return node()->activeInHierarchy() && !isHiding(); }

void PopupAskForRateController::RateUs5OnClick() {
    if (on5StarClicked) on5StarClicked();
    Hide();
}

void PopupAskForRateController::RateUs14OnClick() {
    if (on14StarClicked) on14StarClicked();
    // Feedback waits for the finished exit, so it does not open over this popup.
    Hide([this] {
        if (PopupRate1_4Controller* feedback = popupRate1_4.get()) feedback->Show();
    });
}

void PopupAskForRateController::RateLaterOnClick() {
    if (onRateLaterClicked) onRateLaterClicked();
    Hide();
}

void PopupAskForRateController::StarOnClick(int index) {
    if (index >= 5) RateUs5OnClick();
    else RateUs14OnClick();
}

}  // namespace kestrune
