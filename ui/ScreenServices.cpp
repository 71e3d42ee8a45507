// The lookup of the screens' services (see ScreenServices.h), and the answer when no other is
// installed: the application's advertising manager and rating manager where they run, the
// least working form where they do not (tools, bare test scenes); the reward popup with its
// flying items where it runs.
#include "ui/ScreenServices.h"

#include <memory>

#include "engine/core/Engine.h"
#include "gameplay/GameController.h"
#include "services/RateUsManager.h"
#include "services/ZefMobileAdsManager.h"
#include "ui/PopupAskForRateController.h"
#include "ui/PopupRate1_4Controller.h"
#include "ui/PopupRewardController.h"

namespace kestrune {
namespace {

class ApplicationScreenServices : public ScreenServices {
public:
    bool IsInterstitialReady() const override {
        ZefMobileAdsManager* ads = ZefMobileAdsManager::Instance();
        return ads && ads->IsInterstitialReady();
    }
    void ShowInterstitial() override {
        if (ZefMobileAdsManager* ads = ZefMobileAdsManager::Instance()) ads->ShowInterstitial("", {});
    }
    bool IsShowingFullScreenAd() const override { return ZefMobileAdsManager::isShowingFullScreenAds; }
    bool IsRewardedVideoReady() const override {
        ZefMobileAdsManager* ads = ZefMobileAdsManager::Instance();
        return ads && ads->IsRewardedVideoReady();
    }
    void ShowRewardedVideo(std::function<void()> onReward, std::function<void()> onClosedEarly) override {
        ShowRewardedVideoFor({}, std::move(onReward), std::move(onClosedEarly));
    }
    void ShowRewardedVideoFor(const std::string& placement, std::function<void()> onReward,
                              std::function<void()> onClosedEarly) override {
        ZefMobileAdsManager* ads = ZefMobileAdsManager::Instance();
        if (!ads) {
            engine::Log::Warning("Ads: no ad manager; no video to watch");
            return;
        }
        // The manager reports the close after a reward too; once rewarded, that close is not
        // an early one.
        auto rewarded = std::make_shared<bool>(false);
        ads->ShowRewardedVideo(
            [rewarded, onReward] {
                *rewarded = true;
                if (onReward) onReward();
            },
            [rewarded, onClosedEarly] {
                if (!*rewarded && onClosedEarly) onClosedEarly();
            },
            placement);
    }
    bool IsBannerReady() const override {
        const ZefMobileAdsManager* ads = ZefMobileAdsManager::Instance();
        return ads && ads->IsBannerReady();
    }
    void ShowBanner() override {
        if (ZefMobileAdsManager* ads = ZefMobileAdsManager::Instance()) ads->ShowBanner("");
    }
    void CheckIfPromptRateDialogue() override {
        if (RateUsManager* rate = RateUsManager::Instance()) rate->CheckIfPromptRateDialogue();
    }
    bool IsRatePromptOpen() const override {
        const RateUsManager* rate = RateUsManager::Instance();
        return rate && rate->isShowing();
    }
    void ShowReward(int quantity, HelpItemType item, std::function<void()> onOkay,
                    std::function<void()> onDouble) override {
        PopupRewardController* popup = PopupRewardController::Instance();
        if (!popup) {
            ScreenServices::ShowReward(quantity, item, std::move(onOkay), std::move(onDouble));
            return;
        }
        // The reward popup hands the items over with the flying-item effect; the double offer
        // is its rewarded video.
        popup->Show(
            quantity, item,
            [onOkay] {
                if (onOkay) onOkay();
            },
            true,
            [onDouble] {
                if (onDouble) onDouble();
            });
    }
    void ShowRatingFeedback() override {
        RateUsManager* rate = RateUsManager::Instance();
        auto* ask = rate ? dynamic_cast<PopupAskForRateController*>(rate->popupAskForRate.get()) : nullptr;
        if (PopupRate1_4Controller* feedback = ask ? ask->popupRate1_4.get() : nullptr) feedback->Show();
    }
};

}  // namespace

GameController* ScreenServices::PlayingGame() {
    const engine::Engine* e = engine::Engine::CurrentOrNull();
    return e ? e->GetService<GameController>() : nullptr;
}

ScreenServices& ScreenServices::Get() {
    if (engine::Engine* e = engine::Engine::CurrentOrNull())
        if (ScreenServices* installed = e->GetService<ScreenServices>()) return *installed;
    // Stateless: one shared forwarder serves every engine.
    static ApplicationScreenServices application;
    return application;
}

}  // namespace kestrune
