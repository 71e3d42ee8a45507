// The feedback popup after one to four stars: a mail to the makers, or "not now".
#pragma once

#include <string>

#include "ui/PopupBaseController.h"

namespace kestrune {

class PopupRate1_4Controller : public PopupBaseController {
public:
    // Setting: where the feedback mail goes.
    std::string feedbackMail;

    void Show();
    void FeedbackOnClick();
    void NotNowOnClick();
    // Form-encodes `url` (UTF-8, space as "+"), then writes every "+" as "%20".
    [[nodiscard]] static std::string MyEscapeURL(const std::string& url);
};

}  // namespace kestrune
