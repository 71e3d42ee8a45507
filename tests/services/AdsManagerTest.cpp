// The advertising manager: start-up and the device block list, load throttling, banner hide,
// interstitial pacing, the rewarded video's 5 s rule and close delay, audio around full-screen
// ads, impressions to analytics, and network events arriving from another thread.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "ServicesFixture.h"

namespace kestrune::test {
namespace {

// Stands in for the analytics service so a test can read back what the ad manager forwards, with
// names, parameters and order as they were passed.
class RecordingAnalytics : public AnalyticsService {
public:
    struct Entry {
        std::string name;
        AnalyticsParameters params;
    };
    // The parameters are copied out of the pointer, so an entry outlives the caller's list. A null
    // pointer is stored as an empty list, so a test cannot tell the two apart.
    void LogEvent(const std::string& name, const AnalyticsParameters* p) override {
        entries.push_back({name, p ? *p : AnalyticsParameters{}});
    }
    // In call order. No lock guards the list, so a test must not read it while another thread
    // could still be logging.
    std::vector<Entry> entries;
};

using AdsStartUpTest = ServicesTest;

TEST_F(AdsStartUpTest, StartsFourSecondsAfterCreationOnceAnalyticsIsReadyWithTheUnitsInOrder) {
    (void)DataManager::Instance();
    AddAds();
    // 4.5 s is already past the four-second delay, so from here on the analytics flag alone can be
    // holding Init back.
    h.Advance(4.5);
    EXPECT_EQ(net->CountOf("Init"), 0) << "analytics is not ready yet";
    FirebaseInit::isFirebaseInitialized = true;
    h.Step(2);
    ASSERT_EQ(net->CountOf("Init"), 1);
    EXPECT_EQ(net->appKey, "test-app-key");
    // Vectors compare element by element, so this pins the order of the units as well as the set
    // of them.
    EXPECT_EQ(net->adUnits, (std::vector<AdUnit>{AdUnit::Interstitial, AdUnit::Banner, AdUnit::RewardedVideo}));
    EXPECT_EQ(net->metaData, (std::vector<std::pair<std::string, std::string>>{
                                 {"do_not_sell", "false"}, {"is_child_directed", "false"}, {"Pangle_COPPA", "0"}}));
    EXPECT_EQ(net->userId, h.device().uniqueIdentifier);
    EXPECT_TRUE(ads->isInitializing);
    // Called by hand while the first start is still open: isInitializing is true and no completion
    // has arrived, and the network must not be started a second time.
    ads->Init();
    EXPECT_EQ(net->CountOf("Init"), 1) << "Init runs once per run";

    // The completion: flags at once, and the first load 3 s later.
    net->rewardedAvailable = true;
    net->Fire(AdEvent::InitializationCompleted);
    EXPECT_TRUE(ads->isInitialized);
    EXPECT_FALSE(ads->isInitializing);
    // 2.9 s and then 0.2 s bracket the 3 s wait: nothing is loaded at 2.9 s, and both the
    // interstitial and the banner have been asked for by 3.1 s.
    h.Advance(2.9);
    EXPECT_EQ(net->CountOf("LoadInterstitial"), 0);
    h.Advance(0.2);
    EXPECT_EQ(net->CountOf("LoadInterstitial"), 1);
    EXPECT_EQ(net->CountOf("LoadBanner"), 1);
    EXPECT_TRUE(ads->IsRewardedVideoReady());
}

// A device is blocked when all words of one row turn up somewhere in its model and name taken
// together, whatever their case. One word of a row is not enough: "huawei" on a Pixel 7 blocks
// nothing, while "Y5" with "Huawei's phone" completes a row.
TEST(AdsBlockListTest, EveryWordOfARowInAnyOrderAndPositionBlocks) {
    struct Case {
        const char* model;
        const char* name;
        bool blocked;
    };
    const Case cases[] = {
        {"HUAWEI Y5 2019", "phone", true},
        {"Y5", "Huawei's phone", true},  // words split between model and name
        {"AMN-LX9", "y5 lite", true},
        {"moto e5 play", "x", true},
        {"Moto E5", "x", false},  // "play" missing
        {"LM-X120", "", true},
        {"Galaxy J2 Core", "", true},
        {"galaxy j2", "my core", true},
        {"Acer Liquid S1", "", true},
        {"Pixel 7", "huawei", false},
        {"Desktop", "desktop", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ZefMobileAdsManager::IsBlockedDevice(c.model, c.name), c.blocked) << c.model << " / " << c.name;
}

// Model and name are set before the manager is added, so it sees the blocked device from its first
// frame. The analytics flag is raised as well, which leaves the block list as the reason that
// nothing starts.
TEST_F(AdsStartUpTest, ABlockedDeviceNeverStartsTheNetworkAndNoAdIsReady) {
    h.device().model = "Y5";
    h.device().name = "HUAWEI";
    (void)DataManager::Instance();
    AddAds();
    FirebaseInit::isFirebaseInitialized = true;
    // The network would report both ads as ready, so the false answers below come from the manager
    // itself and not from an empty network.
    net->interstitialReady = net->rewardedAvailable = true;
    h.Advance(5);
    EXPECT_TRUE(net->calls.empty());
    // On a blocked device isInitializing is still true after the start-up delay, though no call
    // was made. Code that waits for the flag to drop before going on would still be waiting here.
    EXPECT_TRUE(ads->isInitializing);
    EXPECT_FALSE(ads->IsInterstitialReady());
    EXPECT_FALSE(ads->IsRewardedVideoReady());
    EXPECT_FALSE(ads->IsBannerReady());
    // A direct request has to stop at the block too, not just the timed start-up.
    ads->LoadAdIfNeeded();
    EXPECT_TRUE(net->calls.empty());
}

using AdsLoadingTest = ServicesTest;

TEST_F(AdsLoadingTest, SecondLoadWithinFiveSecondsDoesNothing) {
    StartedAds();
    ads->LoadAdIfNeeded();
    EXPECT_EQ(net->CountOf("LoadInterstitial"), 1);
    EXPECT_EQ(net->CountOf("LoadBanner"), 1);
    h.Advance(4.5);
    // Refused at 4.5 s, and the refusal must not restart the interval. If it did, the call at 4.5
    // + 0.6 = 5.1 s would count as only 0.6 s later and load nothing.
    ads->LoadAdIfNeeded();
    EXPECT_EQ(net->CountOf("LoadBanner"), 1);
    // An open interstitial request is not repeated; a failed one is.
    net->Fire(AdEvent::InterstitialLoadFailed, {.error = "no fill"});
    h.Advance(0.6);
    ads->LoadAdIfNeeded();
    EXPECT_EQ(net->CountOf("LoadInterstitial"), 2);
    EXPECT_EQ(net->CountOf("LoadBanner"), 2) << "the banner did not load, so it is asked for again";

    // A loaded banner and a ready interstitial are not asked for.
    net->Fire(AdEvent::BannerLoaded);
    net->Fire(AdEvent::InterstitialReady);
    // Both the event and the network's own answer say ready, so the interstitial counts as loaded
    // whichever of the two the manager goes by.
    net->interstitialReady = true;
    // Past the five seconds once more, so the unchanged counts below are due to the loaded ads and
    // not to the throttle.
    h.Advance(5.1);
    ads->LoadAdIfNeeded();
    EXPECT_EQ(net->CountOf("LoadInterstitial"), 2);
    EXPECT_EQ(net->CountOf("LoadBanner"), 2);
    EXPECT_TRUE(ads->IsBannerReady());
}

TEST_F(AdsLoadingTest, ShowBannerWhileAHideIsPendingKeepsItUpWithoutDisplayingAgain) {
    StartedAds();
    net->Fire(AdEvent::BannerLoaded);
    ads->ShowBanner("");
    EXPECT_EQ(net->CountOf("DisplayBanner"), 1);
    ads->HideBanner();
    EXPECT_TRUE(ads->isBannerHidePending());
    // The second show cancels the pending hide instead of displaying again. The banner never left
    // the screen, so the display count stays at one.
    ads->ShowBanner("");
    EXPECT_FALSE(ads->isBannerHidePending());
    // Longer than the one frame and 0.1 s a hide takes, so a hide that had not been cancelled
    // would have reached the network by now.
    h.Advance(0.5);
    EXPECT_EQ(net->CountOf("DisplayBanner"), 1);
    EXPECT_EQ(net->CountOf("HideBanner"), 0);
    EXPECT_TRUE(net->bannerDisplayed);
    // A hide left alone happens one frame and 0.1 s later.
    ads->HideBanner();
    h.Step();
    EXPECT_EQ(net->CountOf("HideBanner"), 0);
    h.Advance(0.15);
    EXPECT_EQ(net->CountOf("HideBanner"), 1);
}

using InterstitialPacingTest = ServicesTest;

TEST_F(InterstitialPacingTest, ShownOnlyWhenMoreThanTheDelayHasPassedSinceTheLastClose) {
    StartedAds();
    DataManager::Instance().playCount = 5;
    net->interstitialReady = true;
    int finished = 0;
    // The callback is held until the ad closes. It is counted, not just flagged, because the close
    // and the 5 s fallback could both reach it and it must run once.
    ads->ShowInterstitial("", [&] { ++finished; });
    ASSERT_EQ(net->CountOf("ShowInterstitial"), 1) << "the first of a run is never held back";
    EXPECT_TRUE(ZefMobileAdsManager::isShowingFullScreenAds);
    EXPECT_TRUE(h.audio().paused);
    // Showing an ad stores the current play count. Later requests are compared with it, which is
    // what the cleared-data test below relies on.
    EXPECT_EQ(ads->lastCountGamePlayShowAds, 5);
    net->Fire(AdEvent::InterstitialClosed);
    // The close is acted on during the following frames, not inside Fire, so the state is checked
    // after stepping.
    h.Step(2);
    EXPECT_FALSE(h.audio().paused);
    EXPECT_FALSE(ZefMobileAdsManager::isShowingFullScreenAds);
    EXPECT_EQ(finished, 1);
    h.Advance(6);
    EXPECT_EQ(finished, 1) << "the 5 s fallback finds the callback already used";

    struct Case {
        double sinceClose;
        bool shown;
    };
    // Exactly 120 s is still too early, as the limit must be exceeded. The shown case has to stay
    // last: its ad is never closed, and a request after it would be refused because an ad is
    // already on screen.
    const Case cases[] = {{100, false}, {120, false}, {121, true}};
    // Despite its name, the field serves here as the time of the last close, and the cases count
    // from it.
    const auto closedAt = ads->lastShowInterstitialTime;
    for (const Case& c : cases) {
        // The clock goes back to the close each round so that the cases do not add up: the second
        // one tests 120 s, not 100 + 120 = 220 s.
        clock = closedAt;
        AdvanceClock(c.sinceClose);
        net->interstitialReady = true;
        // The network's count already holds the first ad and keeps growing, so each round compares
        // only the difference.
        const int before = net->CountOf("ShowInterstitial");
        int calls = 0;
        ads->ShowInterstitial("", [&] { ++calls; });
        EXPECT_EQ(net->CountOf("ShowInterstitial") - before, c.shown ? 1 : 0) << c.sinceClose << " s";
        EXPECT_EQ(calls, c.shown ? 0 : 1) << "not shown: the caller goes on at once (" << c.sinceClose << " s)";
    }
}

TEST_F(InterstitialPacingTest, AfterClearedDataNothingShowsUntilPlayCountCatchesUp) {
    StartedAds();
    net->interstitialReady = true;
    // After the player's data is cleared, the stored count can be ahead of the play count: 9
    // against 3 here. The interstitial is ready and none has been shown in this test, so the count
    // is what holds it back.
    ads->lastCountGamePlayShowAds = 9;
    DataManager::Instance().playCount = 3;
    ads->ShowInterstitial("", {});
    EXPECT_EQ(net->CountOf("ShowInterstitial"), 0);
    // Reaching the stored count is enough: 9 against 9 shows the ad, with no need to pass it.
    DataManager::Instance().playCount = 9;
    ads->ShowInterstitial("", {});
    EXPECT_EQ(net->CountOf("ShowInterstitial"), 1);
}

TEST_F(InterstitialPacingTest, AFailedShowResumesTheAudioAndLetsTheCallerGoOn) {
    StartedAds();
    net->interstitialReady = true;
    net->failShow = true;
    int finished = 0;
    // The network takes the request and the failure is handled a frame later. Audio is therefore
    // paused when the call returns and resumes after the step, when the caller's callback runs as
    // well.
    ads->ShowInterstitial("", [&] { ++finished; });
    EXPECT_TRUE(h.audio().paused);
    h.Step();
    EXPECT_FALSE(h.audio().paused);
    EXPECT_FALSE(ZefMobileAdsManager::isShowingFullScreenAds);
    EXPECT_EQ(finished, 1);
    // Runs past the 5 s fallback, which must not call the callback again after the failure has
    // used it.
    h.Advance(6);
    EXPECT_EQ(finished, 1);
}

// One full-screen ad at a time. A second one asked for while an ad covers the game never
// reaches the network (which would refuse it, and its failure would report the ad on screen as
// gone: the game ran on under it); the ad on screen keeps covering and keeps its callbacks.
TEST_F(InterstitialPacingTest, NoFullScreenAdIsAskedForOverAnother) {
    StartedAds();
    DataManager::Instance().playCount = 5;
    net->interstitialReady = true;
    net->rewardedAvailable = true;
    // rewarded and closed belong to the first video. secondCalls is shared by the callbacks of the
    // refused videos and has to stay at zero throughout.
    int rewarded = 0, closed = 0, finished = 0, secondCalls = 0;
    ads->ShowRewardedVideo([&] { ++rewarded; }, [&] { ++closed; });
    ads->ShowInterstitial("", [&] { ++finished; });
    EXPECT_EQ(net->CountOf("ShowInterstitial"), 0);
    EXPECT_EQ(finished, 1) << "not shown: the caller goes on at once";
    // A refused video runs neither of its callbacks, unlike a refused interstitial, whose caller
    // goes on at once.
    ads->ShowRewardedVideo([&] { ++secondCalls; }, [&] { ++secondCalls; });
    EXPECT_EQ(net->CountOf("ShowRewardedVideo"), 1);
    // Gives a failure from either refused request two frames to surface. If one had reached the
    // network, the flag would drop here while the first video is still on screen.
    h.Step(2);
    EXPECT_TRUE(ZefMobileAdsManager::isShowingFullScreenAds);
    // Eight seconds satisfies the five-second reward rule, and the 0.7 s further down outlasts the
    // 0.5 s close delay.
    AdvanceClock(8);
    net->WatchRewardedVideo(true);
    h.Advance(0.7);
    EXPECT_EQ(rewarded, 1);
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(secondCalls, 0);
    EXPECT_FALSE(ZefMobileAdsManager::isShowingFullScreenAds);

    // An interstitial on screen: no video over it, and its close still reaches its caller.
    clock += std::chrono::hours(1);
    // The clock has just moved an hour, so the pacing delay cannot be what decides here.
    ads->ShowInterstitial("", [&] { ++finished; });
    ASSERT_EQ(net->CountOf("ShowInterstitial"), 1);
    ads->ShowRewardedVideo([&] { ++secondCalls; }, [&] { ++secondCalls; });
    EXPECT_EQ(net->CountOf("ShowRewardedVideo"), 1);
    net->Fire(AdEvent::InterstitialClosed);
    h.Step(2);
    // Two calls in all: one at once for the interstitial refused over the video, and one for the
    // close of the interstitial that was shown.
    EXPECT_EQ(finished, 2);
    EXPECT_EQ(secondCalls, 0);
}

using RewardedVideoTest = ServicesTest;

TEST_F(RewardedVideoTest, TheRewardCountsOnlyAfterFiveSecondsAndTheCloseComesHalfASecondLater) {
    StartedAds();
    struct Case {
        double watched;
        bool rewarded;
    };
    // 4.9 s and 5.2 s lie on either side of the limit. Both run on the same manager, so the second
    // round also shows that an unrewarded video leaves nothing behind that spoils the next.
    for (const Case& c : {Case{4.9, false}, Case{5.2, true}}) {
        net->rewardedAvailable = true;
        int rewarded = 0, closed = 0;
        ads->ShowRewardedVideo([&] { ++rewarded; }, [&] { ++closed; }, "hint", "theme");
        EXPECT_TRUE(h.audio().paused);
        AdvanceClock(c.watched);
        // Passing true makes the network report a reward as well as the close, so at 4.9 s it is
        // the manager that turns the reward down.
        net->WatchRewardedVideo(true);
        h.Step();
        EXPECT_EQ(rewarded, c.rewarded ? 1 : 0) << c.watched;
        // One frame plus 0.4 s is still short of the 0.5 s delay, and the 0.2 s below goes past
        // it. Until then the game has to treat the ad as covering it.
        h.Advance(0.4);
        EXPECT_EQ(closed, 0) << "the close comes 0.5 s after the video closed";
        EXPECT_TRUE(ZefMobileAdsManager::isShowingFullScreenAds);
        h.Advance(0.2);
        EXPECT_EQ(closed, 1);
        EXPECT_FALSE(h.audio().paused);
        EXPECT_FALSE(ZefMobileAdsManager::isShowingFullScreenAds);
        EXPECT_TRUE(ads->placement.empty());
    }
}

TEST_F(RewardedVideoTest, ClosedEarlyGivesOnlyTheClose) {
    StartedAds();
    net->rewardedAvailable = true;
    int rewarded = 0, closed = 0;
    ads->ShowRewardedVideo([&] { ++rewarded; }, [&] { ++closed; });
    // Well past five seconds, so the reward is missing because the network reported none, not
    // because the video was too short.
    AdvanceClock(8);
    net->WatchRewardedVideo(false);
    h.Advance(1);
    EXPECT_EQ(rewarded, 0);
    EXPECT_EQ(closed, 1);
}

TEST_F(RewardedVideoTest, NotReadyOrFailedToShowCallsNeitherCallback) {
    StartedAds();
    int calls = 0;
    // With no video available the request ends here: it is logged, the audio is left alone and no
    // callback runs.
    ads->ShowRewardedVideo([&] { ++calls; }, [&] { ++calls; });
    EXPECT_EQ(net->CountOf("ShowRewardedVideo"), 0);
    EXPECT_TRUE(h.log().Contains("Reward based video ad is not ready yet"));
    EXPECT_FALSE(h.audio().paused);

    net->rewardedAvailable = true;
    net->failShow = true;
    ads->ShowRewardedVideo([&] { ++calls; }, [&] { ++calls; });
    EXPECT_TRUE(h.audio().paused);
    h.Advance(1);
    // Neither the refused nor the failed video ran its close callback. A caller cannot rely on
    // that callback to resume its own flow when no video was shown.
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(h.audio().paused) << "the audio paused for the failed video comes back";
    EXPECT_FALSE(ZefMobileAdsManager::isShowingFullScreenAds);
}

using AdImpressionTest = ServicesTest;

TEST_F(AdImpressionTest, ForwardedWithItsParametersOnlyOnceAnalyticsIsInitialised) {
    auto analytics = std::make_shared<RecordingAnalytics>();
    // The scene is put together by hand because the recorder and the dependency check have to be
    // in place on the Firebase component. With the check answering unavailable, the test alone
    // decides when analytics counts as initialised.
    h.BuildScene("Services", [&](engine::Scene& s) {
        auto* firebase = s.root()->AddChild("Firebase")->AddComponent<FirebaseInit>();
        firebase->mobileAnalytics = analytics;
        // The test moves the flag itself.
        firebase->checkDependencies = [] { return DependencyStatus::UnavailableOther; };
        auto* a = s.root()->AddChild("Ads")->AddComponent<ZefMobileAdsManager>();
        a->sdk = net;
    });
    ads = ZefMobileAdsManager::Instance();
    (void)DataManager::Instance();
    // Started directly, so the test need not wait for the start-up delay or raise the analytics
    // flag first.
    ads->Init();
    const ImpressionData data{"house", "rewarded_video", "Rewarded", "DE", std::nullopt};
    // The flags are still down: dropped, not queued.
    FirebaseInit::isFirebaseInitialized = false;
    net->Fire(AdEvent::Impression, {.impression = data});
    net->Fire(AdEvent::Impression, {});  // no data: nothing
    h.Step(2);
    EXPECT_TRUE(analytics->entries.empty());

    FirebaseInit::isFirebaseInitialized = true;
    ImpressionData paid = data;
    paid.revenue = 0.0125;
    net->Fire(AdEvent::Impression, {.impression = paid});
    h.Step();
    // Exactly one entry after the flag goes up, which also proves that the impression dropped
    // earlier was not kept and sent later.
    ASSERT_EQ(analytics->entries.size(), 1u);
    EXPECT_EQ(analytics->entries[0].name, "ad_impression");
    // Source, unit name, format and country come from the impression data. Platform and currency
    // are filled in on the way, and the revenue is passed as text, 0.0125 becoming "0.0125".
    EXPECT_EQ(analytics->entries[0].params, (AnalyticsParameters{{"ad_platform", "ironSource"},
                                                                 {"ad_source", "house"},
                                                                 {"ad_unit_name", "rewarded_video"},
                                                                 {"ad_format", "Rewarded"},
                                                                 {"currency", "USD"},
                                                                 {"value", "0.0125"},
                                                                 {"country", "DE"}}));
}

TEST_F(AdImpressionTest, EventsFromTheNetworksThreadWhileFramesRunReachTheCallerOnTheMainThread) {
    StartedAds();
    const std::thread::id mainThread = std::this_thread::get_id();
    int rewarded = 0, closed = 0;
    // Collected with |= so that one callback on the wrong thread in any of the twenty rounds is
    // still visible at the end.
    bool offThread = false;
    for (int round = 0; round < 20; ++round) {
        net->rewardedAvailable = true;
        ads->ShowRewardedVideo(
            [&] {
                ++rewarded;
                offThread |= std::this_thread::get_id() != mainThread;
            },
            [&] {
                ++closed;
                offThread |= std::this_thread::get_id() != mainThread;
            });
        // The watched time is set before the thread starts: 6 s, enough for the reward.
        AdvanceClock(6);
        std::atomic<bool> done{false};
        // Fires its events while the main thread keeps stepping frames, so arrivals and their
        // handling overlap. Repeating this for twenty rounds gives the two threads more chances to
        // collide.
        std::thread sdkThread([&] {
            net->Fire(AdEvent::BannerLoaded);
            net->Fire(AdEvent::Impression, {.impression = ImpressionData{"house", "banner", "Banner", "", 0.0}});
            net->WatchRewardedVideo(true);
            done = true;
        });
        while (!done) h.Step();
        // The thread uses locals of this round by reference, so it has to finish before they go
        // out of scope.
        sdkThread.join();
        // Lets the 0.5 s close delay run out. Otherwise the next round's video would be refused
        // because the last one still covers the game.
        h.Advance(0.6);
    }
    EXPECT_EQ(rewarded, 20);
    EXPECT_EQ(closed, 20);
    EXPECT_FALSE(offThread);
    EXPECT_TRUE(ads->IsBannerReady());
}

}  // namespace
}  // namespace kestrune::test

namespace kestrune::test {
namespace {

TEST_F(RewardedVideoTest, ARewardReportedTwiceForOneVideoPaysOnce) {
    StartedAds();
    net->rewardedAvailable = true;
    int rewarded = 0;
    ads->ShowRewardedVideo([&] { ++rewarded; }, {});
    AdvanceClock(6);
    // The events are fired one by one in order to repeat the reward before the close. Only the
    // first may pay, though both come after the five seconds.
    net->Fire(AdEvent::RewardedVideoRewarded);
    net->Fire(AdEvent::RewardedVideoRewarded);
    net->Fire(AdEvent::RewardedVideoClosed);
    h.Advance(1);
    EXPECT_EQ(rewarded, 1);
    // The next video pays again.
    ads->ShowRewardedVideo([&] { ++rewarded; }, {});
    AdvanceClock(6);
    net->WatchRewardedVideo(true);
    h.Advance(1);
    // One from each video: the guard against a second reward holds for a single video and is
    // lifted for the next.
    EXPECT_EQ(rewarded, 2);
}

}  // namespace
}  // namespace kestrune::test
