// The services' builders (see ServiceBuilders.h).
#include "app/scenes/ServiceBuilders.h"

#include <cctype>

#include "app/ApplicationController.h"
#include "app/scenes/PopupFrame.h"
#include "app/scenes/SceneKit.h"
#include "content/GameInformation.h"
#include "engine/platform/Platform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/SpriteLibrary.h"
#include "engine/ui/UiSystem.h"
#include "services/AnalyticsUpload.h"
#include "services/DesktopAdNetwork.h"
#include "services/FirebaseInit.h"
#include "services/GameVersion.h"
#include "services/HttpClient.h"
#include "services/HttpRemoteConfig.h"
#include "services/JsonLinesAnalytics.h"
#include "services/PlayDataSharing.h"
#include "services/RateUsManager.h"
#include "services/ServiceSettings.h"
#include "services/ZefMobileAdsManager.h"
#include "ui/PopupAskForRateController.h"
#include "ui/PopupMoreGameController.h"
#include "ui/PopupRate1_4Controller.h"
#include "ui/RateAppStarController.h"

namespace kestrune {

using namespace scenekit;

namespace {

// Fills in the bootstrap's service nodes and builds the rating, feedback and more-games popups
// from the values in Assets/config.json. The settings are loaded once and shared by the builders,
// while the folder of the settings store decides whether the services get file-backed or in-memory
// backends. Analytics events leave the application controller through hooks installed here and
// reach the services through FirebaseInit's static functions. The application controller and the
// catalogue therefore have to exist before the builders that look them up; the template list keeps
// that order. Popups are created hidden and handed to the component that shows them.
const engine::Color kInk = engine::Color::Rgba8(90, 60, 40);

// With no current UI system the path is relative to the working folder, so the config is then
// looked for in ./Assets/config.json.
std::filesystem::path ContentRoot() {
    engine::UiSystem* ui = engine::UiSystem::Current();
    return ui ? ui->sprites().assetRoot() : std::filesystem::path(".");
}

// The first caller fixes both the content root and the values for the rest of the run. A UI system
// that becomes current later, or an edited config file, changes nothing. The returned reference
// stays valid until the program ends.
const ServiceSettings& Settings() {
    // Read once per run: every service of the bootstrap asks.
    static ServiceSettings settings = ServiceSettings::Load(ContentRoot() / "Assets" / "config.json");
    return settings;
}

}  // namespace

// The result is also empty when the settings file is a bare name with no folder in its path.
// Callers must treat empty as "no files" and not join names to it, since that would write into the
// working folder.
std::filesystem::path ServicesDataDirectory() {
    if (auto* file = dynamic_cast<engine::JsonFileSettingsStore*>(&engine::Platform::Settings()))
        return file->file().parent_path();
    return {};
}

void BuildFirebaseInit(engine::Node& n) {
    auto* firebase = n.AddComponent<FirebaseInit>();
    const std::filesystem::path dir = ServicesDataDirectory();
    // On this branch remoteConfig and analyticsUpload are not assigned, so code that uses them has
    // to expect null.
    if (dir.empty()) {
        firebase->engineAnalytics = std::make_shared<MemoryAnalyticsService>();
        firebase->mobileAnalytics = std::make_shared<MemoryAnalyticsService>();
    } else {
        const ServiceSettings& s = Settings();
        // One options object serves both streams. The engine stream is constructed before
        // onWritten is assigned below; moving it lower would hand it the uploader's callback as
        // well.
        JsonLinesAnalytics::Options files;
        files.fileLimitBytes = s.analyticsFileLimitBytes;
        files.filesKept = s.analyticsFilesKept;
        firebase->engineAnalytics = std::make_shared<JsonLinesAnalytics>(dir / kEngineAnalyticsFile, files);
        // The mobile service's stream is the one uploaded: it hears every event, the ad
        // impressions included, which go to it alone.
        if (const std::string url = s.AnalyticsUploadUrl(); !url.empty() && HttpClient::Available()) {
            AnalyticsUpload::Options upload;
            upload.url = url;
            upload.file = dir / kMobileAnalyticsFile;
            upload.version = GameVersion();
            upload.installId = PlayDataSharing::InstallId();
            // Made only when an upload address is configured and HTTP is available. Otherwise
            // onWritten stays empty and the mobile stream just writes its file.
            firebase->analyticsUpload = std::make_shared<AnalyticsUpload>(upload);
            // The player's present sharing choice is applied before the mobile stream exists, so
            // no write can be reported ahead of it.
            firebase->analyticsUpload->SetSharing(PlayDataSharing::IsOn());
            // The callback holds its own shared pointer, so the uploader lives as long as the
            // callback does, even if the FirebaseInit component goes first.
            files.onWritten = [up = firebase->analyticsUpload](std::size_t n) { up->NotifyWritten(n); };
        }
        firebase->mobileAnalytics = std::make_shared<JsonLinesAnalytics>(dir / kMobileAnalyticsFile, files);
        // The values can be fetched again: they live in the cache folder, one file per address.
        // The data folder's single cache of older games is of no address in particular.
        std::error_code ignored;
        // The error_code overload does not throw, and a file that is already gone is no error, so
        // this can run at every start.
        std::filesystem::remove(dir / kFormerRemoteConfigCacheFile, ignored);
        firebase->remoteConfig = std::make_shared<HttpRemoteConfig>(
            s.remoteConfigUrl, HttpRemoteConfig::CacheFileFor(engine::CacheDirectoryFor(dir), s.remoteConfigUrl),
            s.remoteConfigTimeoutSeconds);
    }
    // The application controller queues the mobile events until the services are ready and then
    // sends them here; the engine's own service hears every event at once.
    if (ApplicationController* app = ApplicationController::Instance()) {
        // None of these hooks captures the node or its component. If no application controller
        // exists yet, they are not installed at all, and nothing here tries again later.
        app->analytics.engineAnalytics = [](const std::string& name, const ApplicationController::EventParameters* p) {
            FirebaseInit::LogEngineAnalyticsEvent(name, p);
        };
        // The flag is read at each call, so the queue notices when initialization finishes.
        app->analytics.isMobileAnalyticsReady = [] { return FirebaseInit::isFirebaseInitialized.load(); };
        app->analytics.mobileAnalytics = [](const ApplicationController::FirebaseEvent& e) {
            // The pointer refers into the event itself and is good only during this call; null
            // means the event has no parameters.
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
    // The house-ad network runs on real time on its own thread; a run without a data directory
    // (the tests' in-memory store) stays deterministic without ads unless a test gives a network.
    if (!ServicesDataDirectory().empty())
        ads->sdk = std::make_shared<DesktopAdNetwork>(engine::Engine::Current(), s.ads);
}

namespace {

// A popup of the service layer on the usual frame: a full-screen root with the popup component
// (hidden until shown), the dimming backdrop, and the panel with its title.
template <typename Popup>
Popup* AddServicePopup(engine::Node* parent, const std::string& name, const std::string& titleTerm,
                       engine::Node*& panel, engine::Vec2 size = {860, 900}) {
    engine::Node* root = AddFullScreen(parent, name);
    auto* popup = AddPopupFrame<Popup>(root, panel, size);
    // The title is placed from the panel's centre: a height of 900 puts it at y = 340, and a width
    // of 860 makes it 780 wide.
    AddTermLabel(panel, "Title", titleTerm, {0, size.y / 2 - 110}, {size.x - 80, 120}, 68, kInk);
    // Hiding the root also hides whatever callers add to the panel afterwards, so they can go on
    // building after this returns.
    root->SetActive(false);
    return popup;
}

PopupRate1_4Controller* AddFeedbackPopup(engine::Node* parent) {
    engine::Node* panel = nullptr;
    auto* popup = AddServicePopup<PopupRate1_4Controller>(parent, "PopupRate1_4", "feedbackTitle", panel, {860, 760});
    AddTermLabel(panel, "Message", "feedbackBody", {0, 90}, {760, 200}, 46, kInk);
    AddTermButton(panel, "FeedbackButton", "sendFeedback", {0, -110}, {520, 140})
        ->onClick.AddListener({popup, &PopupRate1_4Controller::FeedbackOnClick});
    AddTermButton(panel, "NotNowButton", "notNow", {0, -270}, {520, 130}, engine::Color::Rgba8(200, 200, 210))
        ->onClick.AddListener({popup, &PopupRate1_4Controller::NotNowOnClick});
    popup->feedbackMail = Settings().feedbackMail;
    return popup;
}

PopupAskForRateController* AddRatingPopup(engine::Node* parent) {
    engine::Node* panel = nullptr;
    auto* popup = AddServicePopup<PopupAskForRateController>(parent, "PopupAskForRate", "enjoyingTheGame", panel);
    AddTermLabel(panel, "Message", "tapAStar", {0, 200}, {760, 120}, 48, kInk);  // two lines
    for (int i = 1; i <= 5; ++i) {
        // The third star sits in the middle: i = 1 gives x = -300, i = 3 gives 0 and i = 5 gives
        // 300. At 130 wide, neighbours are 20 apart.
        engine::Node* starNode =
            AddRect(panel, "Star" + std::to_string(i), {static_cast<float>(i - 3) * 150, 40}, {130, 130});
        // This image keeps the default raycast flag and takes the touch. The filled picture and
        // its glyph are drawn over it with the flag off, so they do not block the button.
        AddImage(starNode, engine::Color::Rgba8(235, 220, 190));
        auto* button = starNode->AddComponent<engine::Button>();
        auto* star = starNode->AddComponent<RateAppStarController>();
        engine::Node* filled = AddRect(starNode, "Foreground", {0, 0}, {110, 110});
        AddImage(filled, engine::Color::Rgba8(255, 196, 40), false);
        AddLabel(filled, "Star", "\u2605", {0, 0}, {110, 110}, 90, engine::Color::Rgba8(255, 246, 228));
        star->foreground = filled;
        star->SetData(i, true);
        star->onClick = {popup, &PopupAskForRateController::StarOnClick};
        // The button calls the star's controller, which holds the popup's handler, instead of
        // calling the popup directly.
        button->onClick.AddListener({star, &RateAppStarController::OnClick});
    }
    AddTermButton(panel, "LaterButton", "later", {0, -250}, {460, 140}, engine::Color::Rgba8(200, 200, 210))
        ->onClick.AddListener({popup, &PopupAskForRateController::RateLaterOnClick});
    // The feedback popup is a sibling, not a child, of the rating popup, so it can be shown once
    // the rating popup is hidden.
    popup->popupRate1_4 = AddFeedbackPopup(parent);
    return popup;
}

}  // namespace

void BuildRateUsManager(engine::Node& n) {
    n.StretchToParent();
    // The prompt shows over the win screen of the scene.
    n.AddComponent<engine::Canvas>()->sortingOrder = kServicePopupSortingOrder;
    auto* rate = n.AddComponent<RateUsManager>();
    const ServiceSettings& s = Settings();
    rate->desktopStorePageFormat = s.storePageFormat;
    // Without a catalogue the three store fields keep their defaults.
    if (const GameInformation* info = GameInformation::Instance()) {
        rate->androidBundleIdentifier = info->applicationIdentifier;
        rate->iosAppId = info->ituneId;
        rate->iosStoreHost = info->iosStoreHost;
    }
    rate->popupAskForRate = AddRatingPopup(&n);
}

PopupMoreGameController* AddPopupMoreGame(engine::Node* parent) {
    engine::Node* panel = nullptr;
    auto* popup =
        AddServicePopup<PopupMoreGameController>(parent, "PopupMoreGame", "moreGamesTitle", panel, {860, 1060});
    const ServiceSettings& s = Settings();
    popup->gameIds = s.moreGameIds;
    popup->desktopStorePageFormat = s.storePageFormat;
    for (size_t i = 0; i < popup->gameIds.size(); ++i) {
        // The containers share one place, one per game. Each spans y = -220 to 340 in the panel,
        // between the title's lower edge at 360 and the install button's top at -225.
        engine::Node* container = AddRect(panel, "Game" + std::to_string(i), {0, 60}, {760, 560});
        engine::Node* picture = AddRect(container, "Picture", {0, 60}, {420, 420});
        auto* image = AddImage(picture, engine::Color::White(), false);
        image->preserveAspect = true;
        // The picture list may be shorter than the id list; the games beyond its end get no
        // sprite.
        if (i < s.moreGamePictures.size()) image->sprite = engine::Sprite::Load(s.moreGamePictures[i]);
        // "com.kestrune.lumadels" shows as "Lumadels".
        std::string name = popup->gameIds[i].substr(popup->gameIds[i].rfind('.') + 1);
        // For an id without a dot, rfind returns npos and adding 1 wraps to 0, so the whole id is
        // the name. An id ending in a dot leaves an empty name, hence the check. The unsigned char
        // cast is needed because toupper is undefined for negative values.
        if (!name.empty()) name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
        AddLabel(container, "Name", name, {0, -210}, {760, 70}, 52, kInk);
        // Entry i must stay the container of gameIds[i], so no id may be skipped in this loop.
        popup->gameContainers.push_back(container);
    }
    AddTermButton(panel, "InstallButton", "install", {0, -290}, {460, 130})
        ->onClick.AddListener({popup, &PopupMoreGameController::OnInstallClicked});
    AddTermButton(panel, "CloseButton", "close", {0, -430}, {460, 110}, engine::Color::Rgba8(200, 200, 210))
        ->onClick.AddListener({popup, &PopupMoreGameController::OnCloseClicked});
    return popup;
}

}  // namespace kestrune
