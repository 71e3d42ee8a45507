// The services' builders (see ServiceBuilders.h).
#include "app/scenes/ServiceBuilders.h"

#include "app/ApplicationController.h"
#include "app/scenes/PopupFrame.h"
#include "app/scenes/SceneKit.h"
#include "engine/platform/Platform.h"
#include "engine/ui/SpriteLibrary.h"
#include "engine/ui/UiSystem.h"
#include "services/FirebaseInit.h"
#include "services/RateUsManager.h"
#include "services/ServiceSettings.h"
#include "services/ZefMobileAdsManager.h"

namespace kestrune {

using namespace scenekit;

namespace {

const engine::Color kInk = engine::Color::Rgba8(90, 60, 40);

std::filesystem::path ContentRoot() {
    engine::UiSystem* ui = engine::UiSystem::Current();
    return ui ? ui->sprites().assetRoot() : std::filesystem::path(".");
}

const ServiceSettings& Settings() {
    // Read once per run: every service of the bootstrap asks.
    static ServiceSettings settings = ServiceSettings::Load(ContentRoot() / "Assets" / "config.json");
    return settings;
}

}  // namespace

std::filesystem::path ServicesDataDirectory() {
    if (auto* file = dynamic_cast<engine::JsonFileSettingsStore*>(&engine::Platform::Settings()))
        return file->file().parent_path();
    return {};
}

void BuildFirebaseInit(engine::Node& n) {
    auto* firebase = n.AddComponent<FirebaseInit>();
    const std::filesystem::path dir = ServicesDataDirectory();
    if (dir.empty()) {
        firebase->engineAnalytics = std::make_shared<MemoryAnalyticsService>();
        firebase->mobileAnalytics = std::make_shared<MemoryAnalyticsService>();
    }
    // The application controller queues the mobile events until the services are ready and then
    // sends them here; the engine's own service hears every event at once.
    if (ApplicationController* app = ApplicationController::Instance()) {
        app->analytics.engineAnalytics = [](const std::string& name, const ApplicationController::EventParameters* p) {
            FirebaseInit::LogEngineAnalyticsEvent(name, p);
        };
        app->analytics.isMobileAnalyticsReady = [] { return FirebaseInit::isFirebaseInitialized.load(); };
        app->analytics.mobileAnalytics = [](const ApplicationController::FirebaseEvent& e) {
            FirebaseInit::LogMobileAnalyticsEvent(e.eventName, e.parameters ? &*e.parameters : nullptr);
        };
    }
}

void BuildAdsManager(engine::Node& n) {
    auto* ads = n.AddComponent<ZefMobileAdsManager>();
    const ServiceSettings& s = Settings();
    ads->appIdAndroid = s.ads.appKeyAndroid;
    ads->appIdIos = s.ads.appKeyIos;
    ads->testSuiteAppId = s.ads.testSuiteAppId;
}

void BuildRateUsManager(engine::Node& n) {
    auto* rate = n.AddComponent<RateUsManager>();
    const ServiceSettings& s = Settings();
    rate->desktopStorePageFormat = s.storePageFormat;
    (void)rate;
}

PopupMoreGameController* AddPopupMoreGame(engine::Node* parent) {
    (void)parent;
    (void)kInk;
    return nullptr;
}

}  // namespace kestrune
