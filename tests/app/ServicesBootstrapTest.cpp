// The services the bootstrap creates: in their order, once per run, surviving scene changes, and
// wired to the application's analytics queue.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "app/ApplicationController.h"
#include "app/scenes/GameScenes.h"
#include "app/scenes/ServiceTemplates.h"
#include "services/FirebaseInit.h"
#include "services/RateUsManager.h"
#include "services/ZefMobileAdsManager.h"
#include "tests/app/AppTestFixture.h"
#include "ui/PopupNoticeController.h"
#include "ui/PopupRewardController.h"

namespace kestrune::test {
namespace {

// Checks the service list twice: first as plain data, by the positions of the template names, then
// live, by loading a registered scene and reading each service's singleton. The pointers taken in
// the first scene are the reference for the second, where the same addresses show that the
// instances survived. One analytics event is logged before the start-up wait and looked up in both
// services after it. The fixture clears FirebaseInit's static run state around each test, because
// statics outlive the fixture.
class ServicesBootstrapTest : public AppTest {
protected:
    ServicesBootstrapTest() { FirebaseInit::ResetRunState(); }
    ~ServicesBootstrapTest() override { FirebaseInit::ResetRunState(); }
};

TEST_F(ServicesBootstrapTest, CreatedInOrderOnceAndKeptAcrossSceneChanges) {
    std::vector<std::string> names;
    for (const auto& t : ServiceTemplates()) names.push_back(t.name);
    // A name that is absent gets the position names.size(). Each name below stands once on the
    // left of a comparison or in the final equality, so an absent one fails there.
    auto at = [&](const char* n) { return std::find(names.begin(), names.end(), n) - names.begin(); };
    EXPECT_LT(at("LoadingCanvas"), at("FirebaseInit"));
    EXPECT_LT(at("FirebaseInit"), at("ZefMobileAdsManager"));
    EXPECT_LT(at("ZefMobileAdsManager"), at("RateUsManager"));
    EXPECT_LT(at("RateUsManager"), at("PopupNoticeController"));
    EXPECT_LT(at("PopupNoticeController"), at("PopupRewardController"));
    // The cast comes before the subtraction to keep it signed: an empty list gives -1, not a huge
    // unsigned number.
    EXPECT_EQ(at("PopupRewardController"), static_cast<long>(names.size()) - 1);

    RegisterGameScenes(h.engine());
    h.engine().LoadScene("Gameplay");
    h.Step(2);
    FirebaseInit* firebase = FirebaseInit::Instance();
    ZefMobileAdsManager* ads = ZefMobileAdsManager::Instance();
    RateUsManager* rate = RateUsManager::Instance();
    PopupNoticeController* notice = PopupNoticeController::instance();
    PopupRewardController* reward = PopupRewardController::Instance();
    for (const engine::Component* c :
         std::initializer_list<const engine::Component*>{firebase, ads, rate, notice, reward}) {
        ASSERT_NE(c, nullptr);
        EXPECT_TRUE(h.engine().IsPersistent(c->node()));
    }
    // Both popups exist from the start but stay inactive, and their singletons are reachable all
    // the same.
    EXPECT_FALSE(notice->node()->activeSelf());
    EXPECT_FALSE(reward->node()->activeSelf());
    EXPECT_FALSE(rate->isShowing());

    // Events reach the engine's service at once and the mobile one once it is ready.
    ApplicationController::Instance()->LogEvent("gamestartchapter1_level9");
    // The services' start-up runs on a thread of its own, on real time.
    for (int i = 0; i < 3000 && !FirebaseInit::isFirebaseInitialized; ++i) {
        // At most 3000 rounds of at least a millisecond each, so a start-up that never finishes
        // ends in the assertion below after some seconds instead of hanging the run.
        h.Step();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(FirebaseInit::isFirebaseInitialized);
    h.Advance(1.2);
    for (const auto& service : {firebase->engineAnalytics, firebase->mobileAnalytics}) {
        const auto* memory = dynamic_cast<const MemoryAnalyticsService*>(service.get());
        ASSERT_NE(memory, nullptr);
        EXPECT_TRUE(std::any_of(memory->events.begin(), memory->events.end(),
                                [](const auto& e) { return e.name == "gamestartchapter1_level9"; }));
    }

    h.engine().LoadScene("Menu");
    h.Step(2);
    EXPECT_EQ(FirebaseInit::Instance(), firebase);
    EXPECT_EQ(ZefMobileAdsManager::Instance(), ads);
    EXPECT_EQ(RateUsManager::Instance(), rate);
    EXPECT_EQ(PopupNoticeController::instance(), notice);
    EXPECT_EQ(PopupRewardController::Instance(), reward);
    // A second copy could leave the singleton pointer unchanged, so the instances are counted too.
    EXPECT_EQ(h.engine().FindObjectsOfType<ZefMobileAdsManager>(true).size(), 1u);
    EXPECT_EQ(h.engine().FindObjectsOfType<PopupRewardController>(true).size(), 1u);
}

}  // namespace
}  // namespace kestrune::test
