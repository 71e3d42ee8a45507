// The rating popup: five star buttons and "later". Five stars and "later" report to the rating
// manager (through RatingPrompt); one to four stars open the feedback popup.
#pragma once

#include "engine/core/Callback.h"
#include "engine/core/Object.h"
#include "services/RatingPrompt.h"
#include "ui/PopupBaseController.h"

namespace kestrune {

class PopupRate1_4Controller;

class PopupAskForRateController : public PopupBaseController, public RatingPrompt {
public:
    engine::Action on5StarClicked;
    engine::Action on14StarClicked;
    engine::Action onRateLaterClicked;
    engine::Handle<PopupRate1_4Controller> popupRate1_4;

    void Show();
    void RateUs5OnClick();
    void RateUs14OnClick();
    void RateLaterOnClick();
    // A star button's answer: 5 is five stars, 1 to 4 the others.
    void StarOnClick(int index);

    void Ask(engine::Action onFiveStars, engine::Action onLater) override;
    [[nodiscard]] bool IsAsking() const override;
};

}  // namespace kestrune
