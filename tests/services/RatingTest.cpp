// The rating prompt's thresholds and answers, the store links, MyEscapeURL and the more-games
// popup's back key.
#include <gtest/gtest.h>

#include "ServicesFixture.h"
#include "services/RateUsManager.h"
#include "tests/ui/PopupTestScene.h"
#include "ui/PopupAskForRateController.h"
#include "ui/PopupMoreGameController.h"
#include "ui/PopupRate1_4Controller.h"

namespace kestrune::test {
namespace {

using engine::Key;

// Plays wins and clicks against a rating manager and its popups in a hand-built scene, then reads
// the outcome from the harness's settings, opened links and log. The scene tests call Build first,
// which fills the pointers the helpers use. From there a rating test runs wins until the prompt
// shows and gives one answer: later, five stars, fewer stars or a plain close. The stored win
// counter ties these together, since the answer decides whether it is kept, set back to 0 or set
// to -1.
class RatingTest : public ServicesTest {
protected:
    // The source is static and outlives a test, so it is cleared before and after: an API level
    // set by one test must not reach the next.
    RatingTest() { RateUsManager::androidApiLevelSource = {}; }
    ~RatingTest() override { RateUsManager::androidApiLevelSource = {}; }

    // The manager with its rating popup, the feedback popup and the back-key object.
    void Build() {
        h.BuildScene("Rate", [this](engine::Scene& s) {
            AddServices(s);
            engine::Node* n = s.root()->AddChild("RateUsManager");
            rate = n->AddComponent<RateUsManager>();
            rate->androidBundleIdentifier = "com.kestrune.tiles";
            rate->iosAppId = "123";
            rate->desktopStorePageFormat = "https://store.example/apps/{0}";
            ask = AddPopup<PopupAskForRateController>(n, "Ask");
            feedback = AddPopup<PopupRate1_4Controller>(n, "Feedback");
            feedback->feedbackMail = "team@kestrune.example";
            ask->popupRate1_4 = feedback;
            rate->popupAskForRate = ask;
            more = AddPopup<PopupMoreGameController>(s.root(), "More");
            // Containers and gameIds run in parallel, because selectedGame indexes both; three
            // containers therefore need three ids.
            for (int i = 0; i < 3; ++i)
                more->gameContainers.push_back(more->node()->AddChild("Game" + std::to_string(i)));
            more->gameIds = {"a.one", "b.two", "c.three"};
        });
    }
    template <typename P>
    P* AddPopup(engine::Node* parent, const std::string& name) {
        engine::Node* root = parent->AddChild(name);
        auto* p = root->AddComponent<P>();
        p->panelContent = root->AddChild("Panel");
        // Starts hidden, because WinsUntilPrompt takes an active node as the sign that the prompt
        // was shown.
        root->SetActive(false);
        return p;
    }
    int Counter() { return h.settings().GetInt(RateUsManager::kNumberOfLevelPlayed, 0); }
    // Wins until the prompt shows; returns how many it took.
    int WinsUntilPrompt(int limit = 200) {
        // The count includes the win that opens the prompt. The popup must be closed on entry, or
        // the first pass returns 1 whatever the counter says. -1 means the limit was reached
        // without a prompt.
        for (int win = 1; win <= limit; ++win) {
            rate->CheckIfPromptRateDialogue();
            if (ask->node()->activeSelf()) {
                h.Advance(0.5);
                return win;
            }
        }
        return -1;
    }

    // These point at components that belong to the scene's nodes, so the fixture doesn't delete
    // them. They are null until Build has run.
    RateUsManager* rate = nullptr;
    PopupAskForRateController* ask = nullptr;
    PopupRate1_4Controller* feedback = nullptr;
    PopupMoreGameController* more = nullptr;
};

TEST_F(RatingTest, PromptAtThe11thWinThenThe31stAndThe51stAfterEachLater) {
    Build();
    EXPECT_EQ(WinsUntilPrompt(), 11);
    EXPECT_EQ(Counter(), 10) << "showing leaves the counter";
    // Closed another way: back at the next win.
    ask->OnCloseClicked();
    h.Advance(0.5);
    // The counter still stands at 10 after a plain close, so a single win is enough.
    EXPECT_EQ(WinsUntilPrompt(), 1);
    ask->RateLaterOnClick();
    h.Advance(0.5);
    EXPECT_EQ(h.settings().GetInt(RateUsManager::kNumberOfTimePlayerRefused), 1);
    EXPECT_EQ(Counter(), 0);
    // Counting restarts from 0, and one refusal moves the prompt from the 11th win to the 31st.
    // The second refusal below moves it to the 51st.
    EXPECT_EQ(WinsUntilPrompt(), 31);
    ask->RateLaterOnClick();
    h.Advance(0.5);
    EXPECT_EQ(WinsUntilPrompt(), 51);
    EXPECT_GT(h.settings().saveCount(), 0);
}

TEST_F(RatingTest, FiveStarsSwitchThePromptOffForGoodAndOpenTheStore) {
    Build();
    ASSERT_EQ(WinsUntilPrompt(), 11);
    ask->StarOnClick(5);
    h.Advance(0.5);
    EXPECT_FALSE(rate->isShowing());
    EXPECT_TRUE(rate->isInAppReview);
    // -1 is the stored mark for a prompt that is switched off; it is a state, not a number of
    // wins.
    EXPECT_EQ(Counter(), -1);
    ASSERT_EQ(h.urls().opened.size(), 1u);
    EXPECT_EQ(h.urls().opened[0], "https://store.example/apps/com.kestrune.tiles") << "a computer gets the web page";
    // A high refusal count must not bring the prompt back. The 100 wins that follow go well past
    // the largest threshold tested above, 51, and the counter must not climb from -1 either.
    h.settings().SetInt(RateUsManager::kNumberOfTimePlayerRefused, 5);
    EXPECT_EQ(WinsUntilPrompt(100), -1);
    EXPECT_EQ(Counter(), -1);
}

class FakeReview : public InAppReviewClient {
public:
    // An empty string means success. Both calls answer at once, inside the call itself, so no
    // waiting on another thread is needed.
    std::string requestError, launchError;
    int launches = 0;
    void RequestReviewFlow(std::function<void(const std::string&)> done) override { done(requestError); }
    void LaunchReviewFlow(std::function<void(const std::string&)> done) override {
        ++launches;
        done(launchError);
    }
};

TEST_F(RatingTest, AndroidLevel21StartsTheInAppReviewLevel20OpensTheStorePage) {
    h.device().isAndroid = true;
    Build();
    auto review = std::make_shared<FakeReview>();
    rate->reviewClient = review;
    struct Case {
        int api;
        std::string requestError;
        int launches;
        std::vector<std::string> opened;
        const char* logged;
    };
    // Level 20 is just below the limit and goes to the store page without a launch. Level 21
    // launches the review, unless the request fails, in which case the store page is the fallback.
    const Case cases[] = {
        {20, "", 0, {"market://details?id=com.kestrune.tiles"}, ""},
        {21, "", 1, {}, "Launch Review Flow Success"},
        {21,
         "PLAY_STORE_NOT_FOUND",
         0,
         {"market://details?id=com.kestrune.tiles"},
         "Request Flow Error: PLAY_STORE_NOT_FOUND"},
    };
    for (const Case& c : cases) {
        // The level is captured by value because the static source keeps the lambda beyond this
        // pass of the loop.
        RateUsManager::androidApiLevelSource = [api = c.api] { return api; };
        review->requestError = c.requestError;
        review->launches = 0;
        h.urls().opened.clear();
        rate->RateApp();
        h.Step(3);
        EXPECT_EQ(review->launches, c.launches) << c.api;
        EXPECT_EQ(h.urls().opened, c.opened) << c.api;
        // An empty text means there is no message to check. The log is not cleared between cases,
        // which works because each expected message belongs to one case.
        if (*c.logged) {
            EXPECT_TRUE(h.log().Contains(c.logged)) << c.api;
        }
        // RateApp switches the prompt off whichever way it went, even when the review request
        // failed.
        EXPECT_EQ(Counter(), -1);
    }
    // The return type must be spelled out: a lambda that only throws would otherwise return void
    // and not fit the source. The exception turns into level 0, which lies below 21.
    RateUsManager::androidApiLevelSource = []() -> int { throw std::runtime_error("no runtime"); };
    EXPECT_EQ(RateUsManager::getSDKInt(), 0);
    EXPECT_EQ(rate->iOSURL(), "itms-apps://itunes.apple.com/app/id123");
}

TEST_F(RatingTest, OneToFourStarsOpenTheFeedbackPopupWhoseMailHasAnEscapedSubject) {
    Build();
    ASSERT_EQ(WinsUntilPrompt(), 11);
    ask->StarOnClick(3);
    h.Advance(0.5);
    EXPECT_FALSE(ask->node()->activeSelf());
    ASSERT_TRUE(feedback->node()->activeSelf());
    feedback->FeedbackOnClick();
    ASSERT_EQ(h.urls().opened.size(), 1u);
    EXPECT_EQ(h.urls().opened[0], "mailto:team@kestrune.example?subject=Hello%20Mirrowen");
    h.Advance(0.5);
    EXPECT_FALSE(feedback->node()->activeSelf());
    // One to four stars neither reset the counter nor switch the prompt off.
    EXPECT_EQ(Counter(), 10) << "the prompt comes back at the next win";
}

TEST(MyEscapeURLTest, FormEncodingWithSpacesAsPercent20) {
    const std::pair<const char*, const char*> cases[] = {
        {"Hello Mirrowen", "Hello%20Mirrowen"}, {"a+b", "a%2Bb"}, {"50% off & more?", "50%25%20off%20%26%20more%3F"},
        {"caf\xC3\xA9", "caf%C3%A9"},           {"", ""},         {"keep-_.*", "keep-_.*"},
    };
    // A space becomes %20 while a real plus becomes %2B, so the two stay distinct. The accented
    // letter is two UTF-8 bytes, each escaped separately as %C3 and %A9.
    for (const auto& [in, out] : cases) EXPECT_EQ(PopupRate1_4Controller::MyEscapeURL(in), out) << in;
}

TEST_F(RatingTest, MoreGamesShowsOneGameAndTheBackKeyClosesItWithoutLeavingACallback) {
    Build();
    auto* keys = PressBackKeyController::instance();
    ASSERT_NE(keys, nullptr);
    more->Show();
    h.Advance(0.5);
    int shown = 0;
    // Adds each bool as 0 or 1. The game chosen is not fixed, so the test checks that one is
    // active and then that it is the one selectedGame names.
    for (const auto& c : more->gameContainers) shown += c->activeSelf();
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(more->gameContainers[static_cast<size_t>(more->selectedGame)]->activeSelf());
    more->OnInstallClicked();
    ASSERT_EQ(h.urls().opened.size(), 1u);
    EXPECT_EQ(h.urls().opened[0], "market://details?id=" + more->gameIds[static_cast<size_t>(more->selectedGame)]);
    EXPECT_TRUE(more->node()->activeSelf()) << "install leaves the popup open";

    // The open popup has one callback registered; the same count must be back at 0 after either
    // way of closing.
    EXPECT_EQ(keys->onKeyBackClicked().count(), 1);
    h.TapKey(Key::Escape);
    h.Advance(0.5);
    EXPECT_FALSE(more->node()->activeSelf());
    EXPECT_EQ(keys->onKeyBackClicked().count(), 0) << "nothing of the popup stays on the stack";
    // Shown and closed by its button: the same.
    more->Show();
    h.Advance(0.5);
    more->OnCloseClicked();
    h.Advance(0.5);
    EXPECT_EQ(keys->onKeyBackClicked().count(), 0);
}

}  // namespace
}  // namespace kestrune::test
