// The rating prompt (see RateUsManager.h).
#include "services/RateUsManager.h"

#include <fmt/format.h>

#include <atomic>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/PersistentSingleton.h"
#include "engine/platform/Platform.h"

namespace kestrune {

using Singleton = engine::PersistentSingleton<RateUsManager>;

// ---------------------------------------------------------------- manager

RateUsManager* RateUsManager::Instance() { return Singleton::Instance(); }

void RateUsManager::Awake() {
    // An instance that cannot claim the singleton stops here, before it touches its popup.
    if (!Singleton::Claim(this)) return;
    if (engine::Component* popup = popupAskForRate.get()) popup->node()->SetActive(false);
}

// Null both when no popup is set and when the component is not a RatingPrompt, so callers test the
// result before using it.
RatingPrompt* RateUsManager::Prompt() const { return dynamic_cast<RatingPrompt*>(popupAskForRate.get()); }

void RateUsManager::OnDestroy() {
    // A duplicate that lost the claim in Awake is destroyed too; without this test its end would
    // unregister the live manager.
    if (Singleton::Peek() == this) Singleton::Forget();
}

int RateUsManager::getSDKInt() {
    // Calling an empty std::function would throw. Zero sends RateApp to the store page.
    if (!androidApiLevelSource) return 0;
    try {
        return androidApiLevelSource();
    } catch (...) {
        return 0;  // read failures count as an old Android: the store page opens
    }
}

std::string RateUsManager::ANDROIDURL() const { return "market://details?id=" + androidBundleIdentifier; }

std::string RateUsManager::iOSURL() const { return "itms-apps://" + iosStoreHost + "/app/id" + iosAppId; }

bool RateUsManager::isShowing() const {
    const RatingPrompt* prompt = Prompt();
    return prompt && prompt->IsAsking();
}

// Counts one level per call and asks once the new count passes the threshold. With 10 levels and
// no refusal the threshold is 10: the tenth call stores 10, the eleventh finds 11 > 10 and shows
// the prompt. A stored -1 ends the counting for good.
void RateUsManager::CheckIfPromptRateDialogue() {
    engine::SettingsStore& settings = engine::Platform::Settings();
    const int c = settings.GetInt(kNumberOfLevelPlayed, 0);
    if (c == -1) return;
    const int r = settings.GetInt(kNumberOfTimePlayerRefused, 0);
    const int threshold = NumberOfLevelPlayedToShowRateUs * (1 + 2 * r);
    engine::Log::Info("count: {} level to show: {}", c + 1, threshold);
    // Showing leaves the count as it was, so the next call asks again unless an answer has changed
    // it: RateApp stores -1, RateLater 0.
    if (c + 1 > threshold) Show();
    else settings.SetInt(kNumberOfLevelPlayed, c + 1);
    (void)settings.Save();
}

void RateUsManager::Show() {
    node()->SetActive(true);
    RatingPrompt* prompt = Prompt();
    if (!prompt) {
        engine::Log::Warning("Rate us: no rating popup in this run");
        return;
    }
    prompt->Ask({this, &RateUsManager::RateApp}, {this, &RateUsManager::RateLater});
}

void RateUsManager::OpenStorePage() {
    std::string url = ANDROIDURL();
    // A computer cannot open the store's own links; it gets the store's web page instead.
    if (!engine::Platform::Device().isMobile() && !desktopStorePageFormat.empty())
        url = fmt::format(fmt::runtime(desktopStorePageFormat), androidBundleIdentifier);
    if (!engine::Platform::Urls().Open(url)) engine::Log::Warning("Rate us: the store page could not be opened");
}

void RateUsManager::RateApp() {
    isInAppReview = true;
    // The routine only starts here; -1 is stored below without waiting for its result, so a failed
    // review does not bring the prompt back.
    if (getSDKInt() > 20 && reviewClient) StartRoutine(InAppReview());
    else OpenStorePage();
    engine::SettingsStore& settings = engine::Platform::Settings();
    settings.SetInt(kNumberOfLevelPlayed, -1);
    (void)settings.Save();
}

engine::Routine RateUsManager::InAppReview() {
    // Shared between the routine and a callback that may run on another thread. The callback's own
    // shared_ptr keeps it alive even if the routine has gone.
    struct Answer {
        std::atomic<bool> done{false};
        std::string error;
    };
    auto request = std::make_shared<Answer>();
    reviewClient->RequestReviewFlow([request](const std::string& error) {
        // The text is written before the atomic flag is set. In the other order the routine could
        // read the string while it is still being written.
        request->error = error;
        request->done = true;
    });
    while (!request->done) co_await engine::NextFrame();
    if (!request->error.empty()) {
        OpenStorePage();
        engine::Log::Warning("Request Flow Error: {}", request->error);
        co_return;
    }
    // A second Answer is needed because the first one's flag is already true and would end this
    // wait at once.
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
    // Each refusal raises the threshold by twice the base: 10, 30, 50 levels. The count restarts
    // below, so after one refusal the prompt returns on the 31st call.
    settings.SetInt(kNumberOfTimePlayerRefused, settings.GetInt(kNumberOfTimePlayerRefused, 0) + 1);
    settings.SetInt(kNumberOfLevelPlayed, 0);
    (void)settings.Save();
}

void RateUsManager::DontRateAgain() {
    engine::SettingsStore& settings = engine::Platform::Settings();
    settings.SetInt(kNumberOfLevelPlayed, -1);
    (void)settings.Save();
}

void RateUsManager::TestRate() {
    // Neither the count nor the -1 mark is looked at, so this shows the prompt even after a
    // rating.
    Show();
    (void)engine::Platform::Settings().Save();
}

}  // namespace kestrune
