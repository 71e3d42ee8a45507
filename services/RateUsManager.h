// The rating prompt and the store links. RateUsManager counts won levels in two settings-store
// keys and asks the player to rate the game once the count passes N × (1 + 2 × refusals): five
// stars lead to the store's review (on the desktop, the store page), one to four stars to the
// feedback popup, "later" raises the next threshold. The popups are the screens' (ui/): the
// manager reaches its rating popup through RatingPrompt.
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
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "services/RatingPrompt.h"

namespace kestrune {

// The store's in-app review interface. Both steps answer later (any thread is fine: the routine
// polls); an empty error text means success.
class InAppReviewClient {
public:
    virtual ~InAppReviewClient() = default;
    virtual void RequestReviewFlow(std::function<void(const std::string& error)> done) = 0;
    virtual void LaunchReviewFlow(std::function<void(const std::string& error)> done) = 0;
};

class RateUsManager : public engine::Component {
public:
    static constexpr const char* kNumberOfLevelPlayed = "NUMOFLEVELPLAYED1";
    static constexpr const char* kNumberOfTimePlayerRefused = "NUMOFTIMEPLAYERREFUSED";

    // The rating popup: a component that is a RatingPrompt (ui/PopupAskForRateController).
    engine::Handle<engine::Component> popupAskForRate;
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
    [[nodiscard]] RatingPrompt* Prompt() const;
    engine::Routine InAppReview();
    void OpenStorePage();
};

}  // namespace kestrune
