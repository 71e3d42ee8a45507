// The desktop's house-ad network behind the ad manager: events arrive from its worker thread
// while the game runs frames; the panels and the banner are what the player sees and taps.
#include <gtest/gtest.h>

#include <thread>

#include "ServicesFixture.h"
#include "services/DesktopAdNetwork.h"

namespace kestrune::test {
namespace {

// Start builds the scene and the manager; after that nothing moves by itself on the game's side,
// so each test runs frames through WaitFor or h.Advance to let the network's answers reach its
// callbacks.
class DesktopAdNetworkTest : public ServicesTest {
protected:
    void Start(double fillRate = 1.0) {
        AdNetworkSettings s;
        s.fillRate = fillRate;
        s.initSeconds = 0.01;
        s.loadSeconds = 0.01;
        s.retrySeconds = 0.05;
        // Both countdowns last 0.5 s, so the tests' h.Advance(0.6) is just past the end of one,
        // and a tap or key sent before it falls within the countdown.
        s.interstitialSeconds = 0.5;
        s.rewardedSeconds = 0.5;
        desktop = std::make_shared<DesktopAdNetwork>(h.engine(), s, 7);
        (void)DataManager::Instance();
        DataManager::Instance().playCount = 5;
        h.BuildScene("Ads", [this](engine::Scene& scene) {
            auto* a = scene.root()->AddChild("Ads")->AddComponent<ZefMobileAdsManager>();
            // The network and the clock are put in place while the scene is built, since Init,
            // called further down, has to find them there.
            a->sdk = desktop;
            a->now = [this] { return clock; };
        });
        ads = ZefMobileAdsManager::Instance();
        // Set by hand, as no FirebaseInit runs in this fixture; it has to stand before Init is
        // called.
        FirebaseInit::isFirebaseInitialized = true;
        ads->Init();
    }
    // Runs frames on real time until `pred` holds (the network's thread answers on real time).
    bool WaitFor(const std::function<bool()>& pred, int ms = 3000) {
        // The condition is tested before the first frame, so one that already holds costs no
        // frame. Each round is one frame and at least 1 ms of sleep, which makes `ms` a lower
        // bound on the real time waited.
        for (int i = 0; i < ms; ++i) {
            if (pred()) return true;
            h.Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // One more look, for what the last frame changed.
        return pred();
    }
    engine::Node* Button(const char* name) {
        // The panel is asked for anew at each call, because it is gone once the ad closes. Null
        // means either no panel or no such child, so a test that expects a missing button first
        // asserts that the panel exists.
        HouseAdController* panel = desktop->panel();
        return panel ? panel->node()->FindChild(name) : nullptr;
    }

    // Shared with the manager's `sdk`, so the test can look at the panel and the banner of the
    // very network the manager talks to.
    std::shared_ptr<DesktopAdNetwork> desktop;
};

TEST_F(DesktopAdNetworkTest, RewardedVideoSkippedEarlyGivesNothingWatchedToTheEndGivesTheReward) {
    Start();
    ASSERT_TRUE(WaitFor([&] { return ads->IsRewardedVideoReady(); }));
    int rewarded = 0, closed = 0;
    ads->ShowRewardedVideo([&] { ++rewarded; }, [&] { ++closed; }, "hint");
    ASSERT_NE(desktop->panel(), nullptr);
    EXPECT_TRUE(h.audio().paused);
    ASSERT_NE(Button("SkipButton"), nullptr);
    EXPECT_FALSE(Button("CloseButton")->activeSelf());
    AdvanceClock(8);
    h.Tap(Button("SkipButton"));
    // The close is reported some frames after the tap; the reward count is read only once it has
    // arrived, so 0 is the final count for this video.
    ASSERT_TRUE(WaitFor([&] { return closed == 1; }));
    EXPECT_EQ(rewarded, 0);
    EXPECT_EQ(desktop->panel(), nullptr);
    EXPECT_FALSE(h.audio().paused);

    // The network loads the next video by itself.
    ASSERT_TRUE(WaitFor([&] { return ads->IsRewardedVideoReady(); }));
    // The counters run on from the first video: `closed` goes from 1 to 2 and `rewarded` from 0 to
    // 1.
    ads->ShowRewardedVideo([&] { ++rewarded; }, [&] { ++closed; }, "hint");
    h.Advance(0.6);
    ASSERT_TRUE(Button("CloseButton")->activeSelf()) << "the countdown has ended";
    EXPECT_FALSE(Button("SkipButton")->activeSelf());
    AdvanceClock(6);
    h.Tap(Button("CloseButton"));
    ASSERT_TRUE(WaitFor([&] { return closed == 2; }));
    EXPECT_EQ(rewarded, 1);
}

TEST_F(DesktopAdNetworkTest, InterstitialClosesOnlyAfterItsCountdownAndTheBannerShowsAtTheBottom) {
    Start();
    ASSERT_TRUE(WaitFor([&] { return ads->isInitialized.load(); }));
    ads->LoadAdIfNeeded();
    ASSERT_TRUE(WaitFor([&] { return ads->IsInterstitialReady() && ads->IsBannerReady(); }));
    ads->ShowBanner("");
    ASSERT_TRUE(desktop->bannerShowing());
    EXPECT_FLOAT_EQ(desktop->banner()->RectSize().y, DesktopAdNetwork::kBannerHeight);
    int finished = 0;
    // The house ad's tag speaks the player's language, as the rest of it does.
    h.localization().AddTerm("adTag", "fr", "Pub");
    // Both languages have a term and the two differ, so "Pub" on the tag can only come from the
    // French one.
    h.localization().AddTerm("adTag", "en", "Ad");
    h.localization().SetLanguage("fr");
    ads->ShowInterstitial("", [&] { ++finished; });
    ASSERT_NE(desktop->panel(), nullptr);
    EXPECT_EQ(Button("Tag")->GetComponent<engine::Text>()->text, "Pub");
    EXPECT_FALSE(Button("CloseButton")->activeSelf());
    // The panel was asserted above, so null here means an interstitial has no skip button at all.
    EXPECT_EQ(Button("SkipButton"), nullptr);
    h.Advance(0.6);
    ASSERT_TRUE(Button("CloseButton")->activeSelf());
    h.Tap(Button("CloseButton"));
    ASSERT_TRUE(WaitFor([&] { return finished == 1; }));
    EXPECT_FALSE(ZefMobileAdsManager::isShowingFullScreenAds);
    ads->HideBanner();
    h.Advance(0.2);
    EXPECT_FALSE(desktop->bannerShowing());
}

TEST_F(DesktopAdNetworkTest, TheBackKeySkipsAVideoAndClosesAnInterstitialOnlyOnceItsCountdownEnded) {
    Start();
    ASSERT_TRUE(WaitFor([&] { return ads->IsRewardedVideoReady(); }));
    int rewarded = 0, closed = 0;
    ads->ShowRewardedVideo([&] { ++rewarded; }, [&] { ++closed; });
    AdvanceClock(8);
    h.TapKey(engine::Key::Escape);
    ASSERT_TRUE(WaitFor([&] { return closed == 1; }));
    EXPECT_EQ(rewarded, 0);

    ads->LoadAdIfNeeded();
    ASSERT_TRUE(WaitFor([&] { return ads->IsInterstitialReady(); }));
    int finished = 0;
    ads->ShowInterstitial("", [&] { ++finished; });
    // Pressed with none of the 0.5 s countdown run off, so the panel must stay; the same key after
    // 0.6 s closes it.
    h.TapKey(engine::Key::Escape);
    EXPECT_NE(desktop->panel(), nullptr) << "not before the countdown ends";
    h.Advance(0.6);
    h.TapKey(engine::Key::Escape);
    ASSERT_TRUE(WaitFor([&] { return finished == 1; }));
    EXPECT_EQ(desktop->panel(), nullptr);
}

TEST_F(DesktopAdNetworkTest, NoFillNeverMakesAnAdReady) {
    Start(0.0);
    ASSERT_TRUE(WaitFor([&] { return ads->isInitialized.load(); }));
    ads->LoadAdIfNeeded();
    // Expected to run out: 300 rounds are at least 0.3 s, room for several attempts at 0.01 s a
    // load and 0.05 s between retries.
    EXPECT_FALSE(WaitFor(
        [&] { return ads->IsInterstitialReady() || ads->IsBannerReady() || ads->IsRewardedVideoReady(); }, 300));
    EXPECT_FALSE(ads->isLoadingInterstitial) << "the failed load is reported, so the next one may retry";
    int finished = 0;
    ads->ShowInterstitial("", [&] { ++finished; });
    // No frame runs between the call and this check: without an ad the callback comes at once, so
    // a caller waiting for it goes on.
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(desktop->panel(), nullptr);
}

}  // namespace
}  // namespace kestrune::test
