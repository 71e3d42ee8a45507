// What the services tests share: a harness with a fresh run (no player data, the services'
// flags down), an ad manager on a scripted network with a clock the test moves, and the
// FirebaseInit object the manager waits for.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

#include "data/DataManager.h"
#include "engine/testing/Harness.h"
#include "services/FakeAdNetwork.h"
#include "services/FirebaseInit.h"
#include "services/ZefMobileAdsManager.h"

namespace kestrune::test {

class ServicesTest : public ::testing::Test {
protected:
    ServicesTest() {
        DataManager::Unload();
        FirebaseInit::ResetRunState();
        ZefMobileAdsManager::isShowingFullScreenAds = false;
    }
    ~ServicesTest() override {
        DataManager::Unload();
        FirebaseInit::ResetRunState();
        ZefMobileAdsManager::isShowingFullScreenAds = false;
    }

    // A scene holding the ad manager on `net`; the clock starts at an arbitrary date.
    ZefMobileAdsManager* AddAds() {
        h.BuildScene("Ads", [this](engine::Scene& s) {
            auto* ads = s.root()->AddChild("Ads")->AddComponent<ZefMobileAdsManager>();
            ads->sdk = net;
            ads->now = [this] { return clock; };
            ads->appIdAndroid = "test-app-key";
        });
        ads = ZefMobileAdsManager::Instance();
        return ads;
    }
    // The manager started and the network's initialisation reported.
    ZefMobileAdsManager* StartedAds() {
        (void)DataManager::Instance();
        AddAds();
        FirebaseInit::isFirebaseInitialized = true;
        ads->Init();
        net->Fire(AdEvent::InitializationCompleted);
        h.Step();  // the main-thread half of the completion
        return ads;
    }
    void AdvanceClock(double seconds) {
        clock +=
            std::chrono::duration_cast<ZefMobileAdsManager::Clock::duration>(std::chrono::duration<double>(seconds));
    }

    engine::test::Harness h;
    std::shared_ptr<FakeAdNetwork> net = std::make_shared<FakeAdNetwork>();
    ZefMobileAdsManager::Clock::time_point clock = ZefMobileAdsManager::Clock::time_point(std::chrono::hours(500000));
    ZefMobileAdsManager* ads = nullptr;
};

}  // namespace kestrune::test
