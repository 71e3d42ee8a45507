// The feedback popup (see PopupRate1_4Controller.h).
#include "ui/PopupRate1_4Controller.h"

#include "engine/core/Log.h"
#include "engine/platform/Platform.h"

namespace kestrune {

// Opens a mail link with an escaped subject and then closes through OnCloseClicked, whether or not
// the link opened; declining takes the same close.
void PopupRate1_4Controller::Show() { PopupBaseController::Show(); }

void PopupRate1_4Controller::FeedbackOnClick() {
    const std::string link = "mailto:" + feedbackMail + "?subject=" + MyEscapeURL("Hello Mirrowen");
    if (!engine::Platform::Urls().Open(link)) engine::Log::Warning("Feedback: the mail program could not be opened");
    OnCloseClicked();
}

void PopupRate1_4Controller::NotNowOnClick() { OnCloseClicked(); }

std::string PopupRate1_4Controller::MyEscapeURL(const std::string& url) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string formEncoded;
    // Unsigned, so that a UTF-8 byte above 127 still gives table indexes from 0 to 15: 0xC3
    // becomes "%C3".
    for (unsigned char c : url) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                           c == '_' || c == '.' || c == '*';
        if (plain) formEncoded += static_cast<char>(c);
        else if (c == ' ') formEncoded += '+';
        else {
            formEncoded += '%';
            formEncoded += kHex[c >> 4];
            formEncoded += kHex[c & 15];
        }
    }
    // A literal plus is "%2B" by now, so a "+" here can only stand for a space: "a b+" ends as
    // "a%20b%2B".
    std::string out;
    for (char c : formEncoded) {
        if (c == '+') out += "%20";
        else out += c;
    }
    return out;
}

}  // namespace kestrune
