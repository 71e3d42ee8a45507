// The rating prompt, its popups and the more-games popup (see RateUsManager.h).
#include "services/RateUsManager.h"

#include <fmt/format.h>

#include <atomic>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/PersistentSingleton.h"
#include "engine/core/Random.h"
#include "engine/platform/Platform.h"

namespace kestrune {

using Singleton = engine::PersistentSingleton<RateUsManager>;

// ---------------------------------------------------------------- manager

RateUsManager* RateUsManager::Instance() { return Singleton::Instance(); }

void RateUsManager::Awake() {
    // An object that does not get the claim leaves the popup alone; the one that does hides it
    // until Show.
    if (!Singleton::Claim(this)) return;
    if (PopupAskForRateController* popup = popupAskForRate.get()) popup->node()->SetActive(false);
}

void RateUsManager::OnDestroy() {
    // Only the claimed instance clears the singleton, so destroying a duplicate leaves the real
    // one registered.
    if (Singleton::Peek() == this) Singleton::Forget();
}

int RateUsManager::getSDKInt() {
    if (!androidApiLevelSource) return 0;
    try {
        return androidApiLevelSource();
    } catch (...) {
        return 0;  // read failures count as an old Android: the store page opens
    }
}

std::string RateUsManager::ANDROIDURL() const { return "market://details?id=" + androidBundleIdentifier; }

std::string RateUsManager::iOSURL() const { return "itms-apps://" + iosStoreHost + "/app/id" + iosAppId; }

// A popup that is playing its hide counts as no longer showing, even while its node is still
// active.
bool RateUsManager::isShowing() const {
    const PopupAskForRateController* popup = popupAskForRate.get();
    return popup && popup->node()->activeInHierarchy() && !popup->isHiding();
}

// Counts one more played level or, past the threshold, prompts instead. With 10 levels and no
// refusal, the first ten calls store 1 to 10 and the eleventh prompts (11 > 10); after one refusal
// the threshold is 30, after two it is 50. The prompt itself leaves the count alone: the answers
// change it.
void RateUsManager::CheckIfPromptRateDialogue() {
    engine::SettingsStore& settings = engine::Platform::Settings();
    const int c = settings.GetInt(kNumberOfLevelPlayed, 0);
    // -1 is the mark set by RateApp and DontRateAgain: this player is not prompted from here
    // again.
    if (c == -1) return;
    const int r = settings.GetInt(kNumberOfTimePlayerRefused, 0);
    const int threshold = NumberOfLevelPlayedToShowRateUs * (1 + 2 * r);
    engine::Log::Info("count: {} level to show: {}", c + 1, threshold);
    if (c + 1 > threshold) Show();
    else settings.SetInt(kNumberOfLevelPlayed, c + 1);
    (void)settings.Save();
}

void RateUsManager::Show() {
    node()->SetActive(true);
    PopupAskForRateController* popup = popupAskForRate.get();
    if (!popup) {
        engine::Log::Warning("Rate us: no rating popup in this run");
        return;
    }
    // The callbacks are set anew on each Show, before the popup opens, so its buttons reach this
    // manager.
    popup->on5StarClicked = {this, &RateUsManager::RateApp};
    popup->on14StarClicked = {};
    popup->onRateLaterClicked = {this, &RateUsManager::RateLater};
    popup->Show();
}

void RateUsManager::OpenStorePage() {
    std::string url = ANDROIDURL();
    // A computer cannot open the store's own links; it gets the store's web page instead.
    if (!engine::Platform::Device().isMobile() && !desktopStorePageFormat.empty())
        url = fmt::format(fmt::runtime(desktopStorePageFormat), androidBundleIdentifier);
    if (!engine::Platform::Urls().Open(url)) engine::Log::Warning("Rate us: the store page could not be opened");
}

// Takes the in-app review from API level 21 up when a client is set, otherwise the store page. The
// desktop's level is 0, so it gets the page.
void RateUsManager::RateApp() {
    isInAppReview = true;
    if (getSDKInt() > 20 && reviewClient) StartRoutine(InAppReview());
    else OpenStorePage();
    engine::SettingsStore& settings = engine::Platform::Settings();
    // Stored without waiting for the review's outcome, so a review that fails or is cancelled also
    // ends the prompts.
    settings.SetInt(kNumberOfLevelPlayed, -1);
    (void)settings.Save();
}

// Runs the two steps of the review one after the other, looking once a frame for each answer. A
// failed request falls back to the store page; a failed launch is only logged.
engine::Routine RateUsManager::InAppReview() {
    struct Answer {
        std::atomic<bool> done{false};
        std::string error;
    };
    // Shared with the callback, so an answer that comes after the routine has ended still writes
    // to live memory.
    auto request = std::make_shared<Answer>();
    reviewClient->RequestReviewFlow([request](const std::string& error) {
        // The text is written before the atomic flag is set; the routine reads it only after
        // seeing the flag, so the answer may come from another thread.
        request->error = error;
        request->done = true;
    });
    while (!request->done) co_await engine::NextFrame();
    if (!request->error.empty()) {
        OpenStorePage();
        engine::Log::Warning("Request Flow Error: {}", request->error);
        co_return;
    }
    auto launch = std::make_shared<Answer>();
    reviewClient->LaunchReviewFlow([launch](const std::string& error) {
        launch->error = error;
        launch->done = true;
    });
    while (!launch->done) co_await engine::NextFrame();
    if (!launch->error.empty()) engine::Log::Warning("Launch Review Flow Error: {}", launch->error);
    else engine::Log::Info("Launch Review Flow Success");
}

void RateUsManager::RateLater() {
    engine::Log::Info("Rate Later");
    engine::SettingsStore& settings = engine::Platform::Settings();
    // Each refusal raises the threshold by twice the base number, and the count starts again from
    // 0 below.
    settings.SetInt(kNumberOfTimePlayerRefused, settings.GetInt(kNumberOfTimePlayerRefused, 0) + 1);
    settings.SetInt(kNumberOfLevelPlayed, 0);
    (void)settings.Save();
}

void RateUsManager::DontRateAgain() {
    engine::SettingsStore& settings = engine::Platform::Settings();
    settings.SetInt(kNumberOfLevelPlayed, -1);
    (void)settings.Save();
}

// Opens the prompt whatever the count and refusals say.
void RateUsManager::TestRate() {
    Show();
    (void)engine::Platform::Settings().Save();
}

// ---------------------------------------------------------------- rating popup

void PopupAskForRateController::Show() { PopupBaseController::Show(); }

void PopupAskForRateController::RateUs5OnClick() {
    if (on5StarClicked) on5StarClicked();
    Hide();
}

void PopupAskForRateController::RateUs14OnClick() {
    if (on14StarClicked) on14StarClicked();
    // The feedback popup is opened from Hide's callback, not beside the rating popup.
    Hide([this] {
        if (PopupRate1_4Controller* feedback = popupRate1_4.get()) feedback->Show();
    });
}

void PopupAskForRateController::RateLaterOnClick() {
    if (onRateLaterClicked) onRateLaterClicked();
    Hide();
}

void PopupAskForRateController::StarOnClick(int index) {
    // Anything below 5 takes the feedback path, 0 and negative numbers included.
    if (index >= 5) RateUs5OnClick();
    else RateUs14OnClick();
}

// ---------------------------------------------------------------- feedback popup

void PopupRate1_4Controller::Show() { PopupBaseController::Show(); }

void PopupRate1_4Controller::FeedbackOnClick() {
    const std::string link = "mailto:" + feedbackMail + "?subject=" + MyEscapeURL("Hello Mirrowen");
    if (!engine::Platform::Urls().Open(link)) engine::Log::Warning("Feedback: the mail program could not be opened");
    // The popup closes whether or not the mail program opened.
    OnCloseClicked();
}

void PopupRate1_4Controller::NotNowOnClick() { OnCloseClicked(); }

// Works byte by byte, so a UTF-8 letter of two bytes becomes two %XX groups. "a b+c" turns into
// "a+b%2Bc" and then "a%20b%2Bc".
std::string PopupRate1_4Controller::MyEscapeURL(const std::string& url) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string formEncoded;
    for (unsigned char c : url) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                           c == '_' || c == '.' || c == '*';
        if (plain) formEncoded += static_cast<char>(c);
        else if (c == ' ') formEncoded += '+';
        else {
            formEncoded += '%';
            // The high four bits give the first hex digit, the low four the second: 0x2B gives
            // "2B".
            formEncoded += kHex[c >> 4];
            formEncoded += kHex[c & 15];
        }
    }
    std::string out;
    // A "+" from the input is already "%2B" by now, so each one left stands for a space.
    for (char c : formEncoded) {
        if (c == '+') out += "%20";
        else out += c;
    }
    return out;
}

// ---------------------------------------------------------------- star button

void RateAppStarController::SetData(int i, bool enabled) {
    index = i;
    if (engine::Node* f = foreground.get()) f->SetActive(enabled);
}

void RateAppStarController::OnClick() {
    if (onClick) onClick(index);
}

// ---------------------------------------------------------------- more games

void PopupMoreGameController::Show() {
    // The popup framework puts this popup's close operation (OnCloseClicked below) on the back-key
    // stack and takes it off when hiding; a second entry of our own would stay behind.
    PopupBaseController::Show();
    const int count = static_cast<int>(gameContainers.size());
    // With no containers the index stays 0, and OnInstallClicked checks it against the ids before
    // using it.
    selectedGame = count > 0 ? engine::Random::Range(0, count) : 0;
    for (int i = 0; i < count; ++i)
        if (engine::Node* n = gameContainers[static_cast<size_t>(i)].get()) n->SetActive(i == selectedGame);
}

void PopupMoreGameController::OnInstallClicked() {
    // The ids are a separate list from the containers and may be shorter; without an id for the
    // shown game, the click does nothing.
    if (selectedGame < 0 || static_cast<size_t>(selectedGame) >= gameIds.size()) return;
    const std::string& id = gameIds[static_cast<size_t>(selectedGame)];
    std::string url = "market://details?id=" + id;
    // fmt::runtime is needed because the pattern comes from the settings and cannot be checked at
    // compile time.
    if (!engine::Platform::Device().isMobile() && !desktopStorePageFormat.empty())
        url = fmt::format(fmt::runtime(desktopStorePageFormat), id);
    if (!engine::Platform::Urls().Open(url)) engine::Log::Warning("More games: the store page could not be opened");
}

void PopupMoreGameController::OnCloseClicked() { Hide(); }

}  // namespace kestrune
