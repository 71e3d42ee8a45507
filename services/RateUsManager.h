// The rating prompt and the store links. RateUsManager counts won levels in two settings-store
// keys and asks the player to rate the game once the count passes N × (1 + 2 × refusals): five
// stars lead to the store's review (on the desktop, the store page), one to four stars to the
// feedback popup, "later" raises the next threshold. The popups live in this file too: the
// rating popup with its star buttons, the feedback popup (a mail to the makers) and the popup
// promoting the makers' other game.
//
// RateUsManager is a persistent singleton created by the bootstrap, its rating popup a child of
// its object. All of it runs on the main thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Callback.h"
#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/ui/Image.h"
#include "ui/PopupBaseController.h"

namespace kestrune {

class PopupRate1_4Controller;

// The store's in-app review interface. Both steps answer later (any thread is fine: the routine
// polls); an empty error text means success.
class InAppReviewClient {
public:
    virtual ~InAppReviewClient() = default;
    virtual void RequestReviewFlow(std::function<void(const std::string& error)> done) = 0;
    virtual void LaunchReviewFlow(std::function<void(const std::string& error)> done) = 0;
};

class PopupAskForRateController : public PopupBaseController {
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
};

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

class RateAppStarController : public engine::Component {
public:
    std::int32_t index = 0;
    engine::Callback<void(int)> onClick;
    engine::Handle<engine::Node> foreground;
    engine::Handle<engine::Node> background;

    void SetData(int index, bool enabled);
    void OnClick();
};

class PopupMoreGameController : public PopupBaseController {
public:
    std::vector<engine::Handle<engine::Node>> gameContainers;
    std::vector<std::string> gameIds;
    std::int32_t selectedGame = 0;
    // The store page on a computer, {0} = the game's id (a setting; empty: the store link).
    std::string desktopStorePageFormat;

    void Show();
    void OnInstallClicked();
    void OnCloseClicked() override;
};

class RateUsManager : public engine::Component {
public:
    static constexpr const char* kNumberOfLevelPlayed = "NUMOFLEVELPLAYED1";
    static constexpr const char* kNumberOfTimePlayerRefused = "NUMOFTIMEPLAYERREFUSED";

    engine::Handle<PopupAskForRateController> popupAskForRate;
    std::int32_t NumberOfLevelPlayedToShowRateUs = 10;
    std::string iosAppId;
    std::string androidBundleIdentifier;
    std::string iosStoreHost = "itunes.apple.com";
    // The store page on a computer, {0} = androidBundleIdentifier (a setting).
    std::string desktopStorePageFormat;
    std::shared_ptr<InAppReviewClient> reviewClient;
    bool isInAppReview = false;

    // The Android API level; the desktop has none (0). Tests set another source.
    static inline std::function<int()> androidApiLevelSource;

    [[nodiscard]] static RateUsManager* Instance();

    void CheckIfPromptRateDialogue();
    void Show();
    void RateApp();
    void RateLater();
    void DontRateAgain();
    void TestRate();
    // Whether the rating popup is on screen (the win screen holds its interstitial back then).
    [[nodiscard]] bool isShowing() const;

    [[nodiscard]] std::string ANDROIDURL() const;
    [[nodiscard]] std::string iOSURL() const;
    [[nodiscard]] static int getSDKInt();

    void Awake() override;
    void OnDestroy() override;

private:
    engine::Routine InAppReview();
    void OpenStorePage();
};

}  // namespace kestrune
