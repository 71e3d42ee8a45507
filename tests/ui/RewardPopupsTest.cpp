// The notice and reward popups, the booster offers and the extra-cell popup, on a scripted ad
// network: back keys, the double-reward offer, empty amounts, close against cancel, the 999 cap,
// rewards reported twice, and the flying effect's icon counts.
#include <gtest/gtest.h>

#include "data/DataManager.h"
#include "engine/testing/Harness.h"
#include "gameplay/ItemFlyEffectController.h"
#include "services/FakeAdNetwork.h"
#include "services/FirebaseInit.h"
#include "services/ZefMobileAdsManager.h"
#include "tests/ui/PopupTestScene.h"
#include "ui/PopupBoosterController.h"
#include "ui/PopupNoticeController.h"
#include "ui/PopupRewardController.h"

namespace kestrune::test {
namespace {

using engine::Key;

// The fixture wires four popups and an ads manager to a FakeAdNetwork, and the tests play the
// network's part by firing its events. Each test calls Build first, since ads, keys and the popup
// pointers are null until then.
class RewardPopupsTest : public ::testing::Test {
protected:
    // The loaded data, the Firebase run state and the full-screen flag are static and outlive a
    // test, so each test starts by resetting them.
    RewardPopupsTest() {
        DataManager::Unload();
        FirebaseInit::ResetRunState();
        ZefMobileAdsManager::isShowingFullScreenAds = false;
    }
    // Data and Firebase state are cleared again so that a later test in the same process, in this
    // fixture or not, does not inherit them.
    ~RewardPopupsTest() override {
        DataManager::Unload();
        FirebaseInit::ResetRunState();
    }

    // Unlike AddTestPopup, this leaves the node active and sets no backdrop. Build deactivates the
    // booster and extra-cell popups itself, while the notice popup is expected to hide on its own
    // once it has become the instance.
    template <typename P>
    static P* AddPopup(engine::Node* parent, const std::string& name) {
        engine::Node* root = parent->AddChild(name);
        root->StretchToParent();
        auto* p = root->AddComponent<P>();
        p->panelContent = root->AddChild("Panel");
        return p;
    }
    static engine::Button* AddButtonTo(engine::Node* parent, const std::string& name) {
        return parent->AddChild(name)->AddComponent<engine::Button>();
    }

    void Build() {
        h.BuildScene("Gameplay", [this](engine::Scene& s) {
            AddServices(s);
            auto* a = s.root()->AddChild("Ads")->AddComponent<ZefMobileAdsManager>();
            a->sdk = net;
            // The ads manager reads its time from the fixture's clock member. h.Advance does not
            // move that clock, so a test that needs time to pass for the ads must add to it by
            // hand.
            a->now = [this] { return clock; };
            notice = AddPopup<PopupNoticeController>(s.root(), "Notice");
            engine::Node* panel = notice->panelContent.get();
            notice->_buttonDone = AddButtonTo(panel, "Done");
            notice->_buttonOk = AddButtonTo(panel, "Ok");
            notice->_buttonCancel = AddButtonTo(panel, "Cancel");
            notice->_title = panel->AddChild("Title")->AddComponent<engine::Text>();
            reward = AddPopup<PopupRewardController>(s.root(), "Reward");
            panel = reward->panelContent.get();
            reward->btnOkay = AddButtonTo(panel, "Okay");
            reward->btnClose = AddButtonTo(panel, "Close");
            reward->btnDoubleReward = AddButtonTo(panel, "Double");
            reward->txtDescription = panel->AddChild("Description")->AddComponent<engine::Text>();
            booster = AddPopup<PopupBoosterController>(s.root(), "Booster");
            booster->boostCount = 3;
            for (auto* page : {&booster->undoScreen, &booster->hintScreen, &booster->shuffleScreen})
                *page = booster->panelContent->AddChild("Page");
            booster->node()->SetActive(false);
            addCell = AddPopup<AddCellScreenController>(s.root(), "AddCell");
            addCell->node()->SetActive(false);
        });
        ads = ZefMobileAdsManager::Instance();
        (void)DataManager::Instance();
        // The data and the Firebase flag are in place before Init, and the network reports its
        // initialization only after Init. The frame that follows runs with all of that set.
        FirebaseInit::isFirebaseInitialized = true;
        ads->Init();
        net->Fire(AdEvent::InitializationCompleted);
        h.Step();
        keys = PressBackKeyController::instance();
    }
    // The player watches the video asked for to its end.
    void WatchVideo() {
        // videos holds the number of requests already answered, so a larger count proves that the
        // popup has asked for a new one. A failed ASSERT leaves only this helper, not the calling
        // test, which then goes on to its own checks.
        ASSERT_GT(net->CountOf("ShowRewardedVideo"), videos);
        videos = net->CountOf("ShowRewardedVideo");
        clock += std::chrono::seconds(6);
        net->WatchRewardedVideo(true);
        h.Advance(0.6);
    }
    void Back() {
        h.TapKey(Key::Escape);
        // The wait outlasts the back key's lock-out, so a following Back is not ignored, and gives
        // the popup time to close.
        h.Advance(0.5);
    }

    engine::test::Harness h;
    std::shared_ptr<FakeAdNetwork> net = std::make_shared<FakeAdNetwork>();
    ZefMobileAdsManager::Clock::time_point clock = ZefMobileAdsManager::Clock::time_point(std::chrono::hours(400000));
    ZefMobileAdsManager* ads = nullptr;
    PressBackKeyController* keys = nullptr;
    PopupNoticeController* notice = nullptr;
    PopupRewardController* reward = nullptr;
    PopupBoosterController* booster = nullptr;
    AddCellScreenController* addCell = nullptr;
    int videos = 0;
};

TEST_F(RewardPopupsTest, TheBackKeyRunsTheMessagesDoneAndTheDialogsCancelOnce) {
    Build();
    ASSERT_FALSE(notice->node()->activeSelf()) << "hidden once it is the instance";
    EXPECT_EQ(PopupNoticeController::instance(), notice);
    int submits = 0, cancels = 0;
    // This overload takes one button text and one callback and shows only the done button. The
    // overload with two texts and two callbacks makes a dialog, where the back key runs cancel
    // instead of submit.
    notice->Show("Title", "Text", "OK", [&] { ++submits; });
    h.Advance(0.5);
    EXPECT_TRUE(PopupNoticeController::isShowing());
    EXPECT_TRUE(notice->_buttonDone->node()->activeSelf());
    EXPECT_FALSE(notice->_buttonCancel->node()->activeSelf());
    EXPECT_EQ(keys->onKeyBackClicked().count(), 1);
    Back();
    EXPECT_EQ(submits, 1);
    EXPECT_FALSE(PopupNoticeController::isShowing());
    EXPECT_EQ(keys->onKeyBackClicked().count(), 0);

    notice->Show(
        "Quit?", "Really?", "Yes", "No", [&] { ++submits; }, [&] { ++cancels; });
    h.Advance(0.5);
    EXPECT_EQ(notice->popupType(), PopupNoticeController::PopupType::Dialog);
    EXPECT_FALSE(notice->_buttonDone->node()->activeSelf());
    Back();
    EXPECT_EQ(cancels, 1);
    EXPECT_EQ(submits, 1);
    Back();
    EXPECT_EQ(cancels, 1) << "a hidden popup hears no back key";

    // A double tap on the confirm button runs its callback once.
    notice->Show(
        "Quit?", "Really?", "Yes", "No", [&] { ++submits; }, [&] { ++cancels; });
    h.Advance(0.5);
    // Both clicks come in the same frame, before the popup has had time to close, so the popup
    // itself must ignore the second. submits goes from 1 to 2, not 3.
    notice->onButtonDoneClick();
    notice->onButtonDoneClick();
    h.Advance(0.5);
    EXPECT_EQ(submits, 2);
}

TEST_F(RewardPopupsTest, RewardPopupTheDoubleOfferNeedsAReadyVideoAndHandsOverTwice) {
    Build();
    struct Case {
        bool videoReady;
        bool watch;
        int handedOver;
        int x3;
    };
    // The rows are no video ready, a ready video declined, and a ready video watched. Only the
    // last doubles the amount, 2 to 4, and runs the x3 callback; the okay callback runs once in
    // each row.
    for (const Case& c : {Case{false, false, 2, 0}, Case{true, false, 2, 0}, Case{true, true, 4, 1}}) {
        // Availability is set before Show because the popup is checked right after opening: okay
        // alone without a video, double and close with one.
        net->rewardedAvailable = c.videoReady;
        int okays = 0, x3 = 0, closed = 0;
        reward->Show(
            2, HelpItemType::Hint, [&] { ++okays; }, true, [&] { ++x3; });
        // The lambda captures this round's closed by reference, so it is set anew in each round.
        // One left from an earlier round would write to a variable that no longer exists.
        reward->onPopupRewardClosed = [&] { ++closed; };
        h.Advance(0.5);
        EXPECT_EQ(reward->txtDescription->text, "+ 2");
        EXPECT_EQ(reward->btnOkay->node()->activeSelf(), !c.videoReady) << c.videoReady;
        EXPECT_EQ(reward->btnDoubleReward->node()->activeSelf(), c.videoReady);
        EXPECT_EQ(reward->btnClose->node()->activeSelf(), c.videoReady);
        if (c.watch) {
            reward->OnDoubleRewardClicked();
            WatchVideo();
            // The network says "rewarded" once more for the same video: nothing more.
            net->Fire(AdEvent::RewardedVideoRewarded);
            h.Advance(0.5);
        } else if (c.videoReady) {
            reward->OnCloseClicked();
            h.Advance(0.5);
        } else {
            // Two clicks without a frame between them must hand the reward over once, so okays
            // stays at 1.
            reward->OnOkayClicked();
            reward->OnOkayClicked();
            h.Advance(0.5);
        }
        EXPECT_EQ(reward->quantity(), c.handedOver);
        EXPECT_EQ(okays, 1);
        EXPECT_EQ(x3, c.x3);
        EXPECT_EQ(closed, 1);
        EXPECT_FALSE(reward->node()->activeSelf());
        EXPECT_EQ(keys->onKeyBackClicked().count(), 0);
    }
}

TEST_F(RewardPopupsTest, RewardPopupWithNothingShowsAnEmptyAmountAndTheBackKeyTakesItOnce) {
    Build();
    int okays = 0;
    reward->Show(0, HelpItemType::Undo, [&] { ++okays; });
    h.Advance(0.5);
    // An amount of 0 gives an empty text rather than "+ 0". The popup still opens, and taking it
    // still runs the okay callback.
    EXPECT_EQ(reward->txtDescription->text, "");
    EXPECT_EQ(keys->onKeyBackClicked().count(), 1) << "one entry: the popup's own";
    Back();
    EXPECT_EQ(okays, 1);
    EXPECT_FALSE(reward->node()->activeSelf());
    EXPECT_EQ(keys->onKeyBackClicked().count(), 0);
}

TEST_F(RewardPopupsTest, BoosterCloseCallsNothingCancelCallsOnCancelAVideoAddsCappedAndSaved) {
    Build();
    int done = 0, cancelled = 0;
    booster->Show(
        HelpItemType::Shuffle, [&] { ++done; }, [&] { ++cancelled; });
    h.Advance(0.5);
    EXPECT_TRUE(booster->shuffleScreen->activeSelf());
    EXPECT_FALSE(booster->undoScreen->activeSelf());
    // Closing runs neither callback, while Cancel below runs the cancel one, so the two exits are
    // not interchangeable for a caller that waits for an answer.
    booster->OnCloseClicked();
    h.Advance(0.5);
    EXPECT_EQ(done + cancelled, 0);
    booster->Show(
        HelpItemType::Shuffle, [&] { ++done; }, [&] { ++cancelled; });
    h.Advance(0.5);
    booster->Cancel();
    h.Advance(0.5);
    EXPECT_EQ(cancelled, 1);
    EXPECT_EQ(done, 0);

    // A video closed early changes nothing and leaves the popup open.
    DataManager::Instance().shuffleCount = 998;
    booster->Show(
        HelpItemType::Shuffle, [&] { ++done; }, [&] { ++cancelled; });
    h.Advance(0.5);
    net->rewardedAvailable = true;
    booster->WatchVideoOnClick();
    clock += std::chrono::seconds(6);
    // False means the video was closed before its end. The count stays at 998 and the popup stays
    // open, so the same popup can ask for a video again below.
    net->WatchRewardedVideo(false);
    h.Advance(1);
    EXPECT_EQ(DataManager::Instance().shuffleCount, 998);
    EXPECT_TRUE(booster->node()->activeSelf());
    // Watched: 998 + 3 is capped at 999, saved, and the done callback runs once closed.
    const int savesBefore = h.settings().saveCount();
    booster->WatchVideoOnClick();
    videos = net->CountOf("ShowRewardedVideo") - 1;
    WatchVideo();
    EXPECT_EQ(DataManager::Instance().shuffleCount, 999);
    EXPECT_GT(h.settings().saveCount(), savesBefore);
    // The stored text is searched as well as the live object, so a save made before the cap was
    // applied would fail here.
    EXPECT_NE(h.settings().GetString(DataManager::dataKey).find("\"shuffleCount\":999"), std::string::npos);
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(booster->node()->activeSelf());
}

TEST_F(RewardPopupsTest, BoostOfTwoShowsTheRewardPopupWithTheAmountAdded) {
    Build();
    booster->boostCount = 2;
    DataManager::Instance().hintCount = 0;
    net->rewardedAvailable = true;
    // Both callbacks are empty, so the watched video has to run through to the reward popup with
    // nothing to call.
    booster->Show(HelpItemType::Hint, {}, {});
    h.Advance(0.5);
    booster->WatchVideoOnClick();
    WatchVideo();
    EXPECT_EQ(DataManager::Instance().hintCount, 2);
    EXPECT_TRUE(reward->node()->activeSelf());
    EXPECT_EQ(reward->txtDescription->text, "+ 2") << "the offer shows what the stock gained";
}

TEST_F(RewardPopupsTest, ExtraCellPopupClosesAndCallsOnDoneAdOnceForItsVideo) {
    Build();
    int cells = 0;
    addCell->onDoneAd = [&] { ++cells; };
    addCell->Show();
    h.Advance(0.5);
    net->rewardedAvailable = true;
    // The events are fired by hand instead of through WatchVideo so that the second "rewarded"
    // arrives before the video closes. One video must yield one cell however often the reward is
    // reported.
    addCell->GetFreeOnClick();
    clock += std::chrono::seconds(6);
    net->Fire(AdEvent::RewardedVideoRewarded);
    h.Step();
    net->Fire(AdEvent::RewardedVideoRewarded);
    net->Fire(AdEvent::RewardedVideoClosed);
    h.Advance(1);
    EXPECT_EQ(cells, 1);
    EXPECT_FALSE(addCell->node()->activeSelf());
}

TEST(ItemFlyEffectTest, CountsAndSpreads) {
    // Up to 10 there is one icon per item. The larger rows agree with three per item held between
    // 40 and 60: 11 gives 33, raised to 40; 15 gives 45; 99 gives 297, cut to 60.
    const std::pair<int, int> counts[] = {{1, 1}, {3, 3}, {10, 10}, {11, 40}, {12, 40}, {15, 45}, {20, 60}, {99, 60}};
    for (const auto& [quantity, icons] : counts)
        EXPECT_EQ(ItemFlyEffectController::IconCount(quantity), icons) << quantity;
    EXPECT_FLOAT_EQ(ItemFlyEffectController::Spread(3, {0, 0}), 0.2f);
    EXPECT_FLOAT_EQ(ItemFlyEffectController::Spread(1, {0, 0}), 0.f);
    EXPECT_FLOAT_EQ(ItemFlyEffectController::Spread(40, {0, 0}), 1.f);
    // The same 40 icons spread over 1 with {0, 0} but over 0.3 with {0.3, 0.3}, so a non-zero pair
    // takes the place of the value derived from the count.
    EXPECT_FLOAT_EQ(ItemFlyEffectController::Spread(40, {0.3f, 0.3f}), 0.3f);
}

}  // namespace
}  // namespace kestrune::test
