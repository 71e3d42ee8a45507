// The "Menu" scene: the chapter pages, their dots, the level line, Play, the level list, the
// settings, and the chapters' menu backgrounds, as a scene editor would leave them. Design
// space: 1080 x 1920, y up, centred. Opens first, so it holds the bootstrap.
//
//   top      title; settings (right); the designers' tools button (left, see below)
//   middle   the chapter strip (one page per chapter), the dots, name and description
//   bottom   the level line with its arrows (or the lock notice), Play, the level list
#include "app/scenes/MenuScene.h"

#include <array>
#include <string>
#include <utility>

#include "app/CanvasIphoneXSupport.h"
#include "app/CanvasScaler.h"
#include "app/SceneLoader.h"
#include "app/scenes/SceneKit.h"
#include "app/scenes/ServiceBuilders.h"
#include "app/scenes/ServiceTemplates.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/HorizontalOrVerticalLayoutGroup.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Sprite.h"
#include "services/RateUsManager.h"
#include "ui/ChapterDotController.h"
#include "ui/ChapterMenuBackGroundController.h"
#include "ui/ChapterPageController.h"
#include "ui/LevelButtonController.h"
#include "ui/MenuScreenController.h"
#include "ui/PopupLevelController.h"
#include "ui/PopupMoreGameController.h"
#include "ui/SettingScreenController.h"
#include "ui/SwipeDetection.h"
#include "ui/ToggleController.h"

namespace kestrune {

using namespace scenekit;

namespace {

// Used for the labels that stand directly on the menu canvas; kPanelInk is for labels on popup
// panels and for the numbers on the level buttons.
const engine::Color kInk = engine::Color::Rgba8(40, 70, 110);
const engine::Color kPanelInk = engine::Color::Rgba8(90, 60, 40);
const engine::Color kGreen = engine::Color::Rgba8(170, 220, 140);
const engine::Color kGrey = engine::Color::Rgba8(190, 190, 190);
// The page template, the clipping viewport and the strip all take this width, so one page fills
// the viewport exactly and its neighbours fall outside the clip. Changing it in one place alone
// would let the edge of another page show.
constexpr float kPageWidth = 1080;
// Centre of the 700 high chapter band, which therefore reaches from -70 to 630. The 588 high
// chapter art inside it ends at -14, clear of the dots, whose row starts at -60.
constexpr float kStripY = 280;
// A plain char pointer, so one side of each join below has to be a std::string: adding a literal
// to it directly would not compile.
constexpr const char* kCommon = "Assets/_Kestrune/Sprites/Common/";

// Fits the two-argument loader to the one-argument loadScene hooks of the menu and the level
// popup, so both leave the scene behind the fade.
void LoadBehindFade(const std::string& scene) { SceneLoader::LoadLevel(scene, true); }

// A popup of the menu on its own component: a dimming backdrop that takes every tap behind the
// panel, the panel and its title. Hidden until shown.
template <typename Popup>
Popup* AddMenuPopup(engine::Node* parent, const std::string& name, engine::Vec2 size, engine::Node*& panel) {
    // The panel pointer is an output: AddPopupFrame fills it, so the close button and whatever the
    // caller adds must come after that call. Popup has to derive from PopupBaseController, since
    // the close handler is bound through that base.
    engine::Node* root = AddFullScreen(parent, name);
    auto* popup = AddPopupFrame<Popup>(root, panel, size);
    // The cross sits in the top right corner at a fixed inset whatever the panel size. For a 940 x
    // 1100 panel its centre is {410, 490}; at 90 wide it ends at 455, 15 short of the panel's edge
    // at 470.
    AddButton(panel, "CloseButton", "x", {size.x / 2 - 60, size.y / 2 - 60}, {90, 90})
        ->onClick.AddListener({popup, &PopupBaseController::OnCloseClicked});
    // Callers go on filling the panel after this, while the popup is already inactive.
    root->SetActive(false);
    return popup;
}

// A chapter's menu background: the theme's picture, and its decor strips that slide in from the
// top and bottom (pictures by scripts/make-art).
engine::NodeTemplate MenuBackgroundTemplate(const std::string& folder) {
    return {"MenuBackground", [folder](engine::Node& n) {
                n.StretchToParent();
                AddImage(&n, engine::Color::White(), false)->sprite = engine::Sprite::Load(folder + "Background.png");
                // The strips run along the whole edge, as on the play screen, in a landscape
                // window too.
                engine::Node* topDecor = AddRect(&n, "TopDecor", {0, 810}, {0, 300});
                topDecor->anchorMin = {0, 0.5f};
                topDecor->anchorMax = {1, 0.5f};
                AddImage(topDecor, engine::Color::White(), false)->sprite =
                    engine::Sprite::Load(folder + "DecorTop.png");
                engine::Node* bottomDecor = AddRect(&n, "BottomDecor", {0, -810}, {0, 300});
                bottomDecor->anchorMin = {0, 0.5f};
                bottomDecor->anchorMax = {1, 0.5f};
                AddImage(bottomDecor, engine::Color::White(), false)->sprite =
                    engine::Sprite::Load(folder + "DecorBottom.png");
                auto* bg = n.AddComponent<ChapterMenuBackGroundController>();
                bg->topDecor = topDecor;
                bg->bottomDecor = bottomDecor;
            }};
}

engine::NodeTemplate ChapterPageTemplate() {
    return {"ChapterPage", [](engine::Node& n) {
                n.sizeDelta = {kPageWidth, 700};
                auto* page = n.AddComponent<ChapterPageController>();
                // The unlocked and locked pictures fill the same rectangle, so the page shows one
                // state at a time by switching between them. Their sprites are not set here, as
                // the template is the same for every chapter.
                engine::Node* art = AddRect(&n, "Art", {0, 0}, {840, 588});
                page->unlockImage = AddImage(AddFullScreen(art, "Unlock"), engine::Color::White(), false);
                page->lockImage = AddImage(AddFullScreen(art, "Lock"), engine::Color::White(), false);
            }};
}

engine::NodeTemplate ChapterDotTemplate() {
    return {"ChapterDot", [](engine::Node& n) {
                n.sizeDelta = {56, 56};
                // The "off" picture is on the dot's own node and stays there; the "on" picture is
                // a child laid over it. Lighting a dot therefore means switching one child, and
                // the node that takes the click is never turned off with it.
                AddImage(&n, engine::Color::White())->sprite =
                    engine::Sprite::Load(kCommon + std::string("DotOff.png"));
                auto* dot = n.AddComponent<ChapterDotController>();
                engine::Node* on = AddFullScreen(&n, "On");
                AddImage(on, engine::Color::White(), false)->sprite =
                    engine::Sprite::Load(kCommon + std::string("DotOn.png"));
                on->SetActive(false);
                dot->imgOn = on;
                n.AddComponent<engine::Button>()->onClick.AddListener({dot, &ChapterDotController::OnClicked});
            }};
}

engine::NodeTemplate LevelButtonTemplate() {
    return {"LevelButton", [](engine::Node& n) {
                n.sizeDelta = {150, 150};
                auto* level = n.AddComponent<LevelButtonController>();
                engine::Node* open = AddFullScreen(&n, "UnlockBG");
                AddImage(open, engine::Color::White())->sprite =
                    engine::Sprite::Load(kCommon + std::string("LevelButton.png"));
                engine::Node* shut = AddFullScreen(&n, "LockBG");
                AddImage(shut, engine::Color::White())->sprite =
                    engine::Sprite::Load(kCommon + std::string("LevelButtonLocked.png"));
                level->unlockBG = open;
                level->lockBG = shut;
                level->mapIndexText = AddLabel(&n, "Number", "", {0, 0}, {150, 90}, 54, kPanelInk);
                // The marks sit in the corners, clear of the number: the lock bottom right.
                engine::Node* lock = AddRect(&n, "Lock", {52, -52}, {44, 44});
                AddImage(lock, engine::Color::White(), false)->sprite =
                    engine::Sprite::Load(kCommon + std::string("Lock.png"));
                level->lockImage = lock;
                engine::Node* clear = AddRect(&n, "Clear", {52, 52}, {44, 44});
                AddImage(clear, engine::Color::White(), false)->sprite =
                    engine::Sprite::Load(kCommon + std::string("Clear.png"));
                level->clearImage = clear;
                auto* button = n.AddComponent<engine::Button>();
                button->onClick.AddListener({level, &LevelButtonController::OnClick});
                level->button = button;
            }};
}

// Builds a nest of three: the viewport clips and takes drags, the grid inside it lays out the
// buttons, and the scroll view on the viewport moves the grid. The popup is given the grid as the
// parent for buttons made from its template.
PopupLevelController* AddLevelPopup(engine::Node* root) {
    engine::Node* panel = nullptr;
    auto* popup = AddMenuPopup<PopupLevelController>(root, "PopupLevel", {940, 1100}, panel);
    popup->txtChapterName = AddLabel(panel, "ChapterName", "", {0, 440}, {780, 100}, 64, kPanelInk);
    popup->txtChapterDescription = AddLabel(panel, "ChapterDescription", "", {0, 350}, {820, 80}, 36, kPanelInk);
    // Any number of levels: the buttons scroll inside the panel.
    engine::Node* viewport = AddRect(panel, "LevelScroll", {0, -130}, {860, 760});
    viewport->AddComponent<engine::RectMask2D>();
    AddImage(viewport, engine::Color::Rgba8(255, 246, 228, 0));  // takes the drags between buttons
    engine::Node* grid = AddRect(viewport, "LevelButtons", {0, 0}, {860, 760});
    // Anchors and pivot all lie at the top left, so when the grid's height changes it grows
    // downwards and the first row stays at the top of the viewport. With a centred pivot it would
    // grow both ways.
    grid->anchorMin = {0, 1};
    grid->anchorMax = {0, 1};
    grid->pivot = {0, 1};
    auto* layout = grid->AddComponent<engine::GridLayoutGroup>();
    // Must match the size in LevelButtonTemplate. Five columns take 5 x 150 + 4 x 20 = 830 of the
    // 860 width; a sixth would need 1000.
    layout->cellSize = {150, 150};
    layout->spacing = {20, 20};
    layout->padding.top = 10;
    layout->padding.bottom = 10;
    layout->constraintCount = 5;
    layout->childAlignment = engine::TextAnchor::UpperCenter;
    grid->AddComponent<engine::ContentSizeFitter>();
    auto* scroll = viewport->AddComponent<engine::ScrollView>();
    scroll->content = grid;
    scroll->scrollSensitivity = 120;
    popup->levelButtonContainer = grid;
    popup->scrollView = scroll;
    popup->levelButtonTemplate = LevelButtonTemplate();
    popup->loadScene = LoadBehindFade;
    return popup;
}

// A labelled on/off switch: "on" shows while on (pressing it switches off), "off" while off.
ToggleController* AddSwitch(engine::Node* panel, const std::string& name, const std::string& term, float y) {
    engine::Node* row = AddRect(panel, name, {0, y}, {780, 130});
    // Left aligned in a box from -380 to -20, so captions of different lengths start on the same
    // line in every row and end before the buttons, which begin at 120.
    AddTermLabel(row, "Label", term, {-200, 0}, {360, 100}, 52, kPanelInk)->alignment = engine::TextAnchor::MiddleLeft;
    auto* toggle = row->AddComponent<ToggleController>();
    // The two buttons share one rectangle, and neither is hidden here: the toggle receives both
    // nodes below and decides which one shows.
    engine::Button* on = AddTermButton(row, "BtnOn", "on", {240, 0}, {240, 110}, kGreen);
    engine::Button* off = AddTermButton(row, "BtnOff", "off", {240, 0}, {240, 110}, kGrey);
    on->onClick.AddListener({toggle, &ToggleController::BtnOnOnClick});
    off->onClick.AddListener({toggle, &ToggleController::BtnOffOnClick});
    toggle->btnOn = on->node();
    toggle->btnOff = off->node();
    return toggle;
}

SettingScreenController* AddSettingsPopup(engine::Node* root, MenuScreenController* menu) {
    engine::Node* panel = nullptr;
    // The panel holds every row within the design height, and sits above the strip a banner
    // ad takes at the bottom of the screen (80 high): the last lines were under it.
    auto* settings = AddMenuPopup<SettingScreenController>(root, "PopupSetting", {900, 1800}, panel);
    panel->anchoredPosition.y = 40;
    settings->menuScreen = menu;
    AddTermLabel(panel, "Title", "settings", {0, 815}, {660, 110}, 76, kPanelInk);
    settings->musicToggle = AddSwitch(panel, "Music", "music", 680);
    settings->sfxToggle = AddSwitch(panel, "Sound", "sound", 550);
    // The last rows: high-contrast tiles, sharing and the comfort switches; their captions are
    // longer, so they are set smaller and may wrap.
    const std::pair<engine::Handle<ToggleController>*, std::array<const char*, 2>> lastRows[] = {
        {&settings->highContrastToggle, {"HighContrast", "highContrast"}},
        {&settings->shareToggle, {"SharePlayData", "sharePlayData"}},
        {&settings->reducedMotionToggle, {"ReducedMotion", "reducedMotion"}},
        {&settings->largerTextToggle, {"LargerText", "largerText"}},
    };
    float y = -290;
    for (const auto& [toggle, row] : lastRows) {
        *toggle = AddSwitch(panel, row[0], row[1], y);
        (*toggle)->node()->FindChild("Label")->GetComponent<engine::Text>()->fontSize = 40;
        y -= 115;
    }
    // How to play without a mouse, one line for the keys and one for a pad.
    AddTermLabel(panel, "ControlsKeys", "controlsKeys", {0, -745}, {800, 70}, 28, kPanelInk);
    AddTermLabel(panel, "ControlsPad", "controlsPad", {0, -817}, {800, 70}, 28, kPanelInk);

    engine::Node* language = AddRect(panel, "Language", {0, 420}, {780, 130});
    AddButton(language, "LeftLanguageButton", "<", {-320, 0}, {110, 110})
        ->onClick.AddListener({settings, &SettingScreenController::LeftLanguageOnClick});
    settings->txtLanguage = AddLabel(language, "LanguageName", "", {0, 0}, {500, 110}, 52, kPanelInk);
    AddButton(language, "RightLanguageButton", ">", {320, 0}, {110, 110})
        ->onClick.AddListener({settings, &SettingScreenController::RightLanguageOnClick});

    AddTermLabel(panel, "RateCaption", "rateUs", {0, 305}, {780, 70}, 44, kPanelInk);
    AddTermButton(panel, "RateUs14Button", "rateUs14", {-200, 215}, {360, 110}, kGrey)
        ->onClick.AddListener({settings, &SettingScreenController::RateUs14OnClick});
    AddTermButton(panel, "RateUs5Button", "rateUs5", {200, 215}, {360, 110})
        ->onClick.AddListener({settings, &SettingScreenController::RateUs5OnClick});

    AddTermButton(panel, "GooglePlayButton", "moreGames", {0, 85}, {760, 110}, kGreen)
        ->onClick.AddListener({settings, &SettingScreenController::GooglePlayOnClick});
    AddTermButton(panel, "InstagramButton", "instagram", {-200, -35}, {360, 110}, kGreen)
        ->onClick.AddListener({settings, &SettingScreenController::InstagramOnClick});
    AddTermButton(panel, "FacebookButton", "fanpage", {200, -35}, {360, 110}, kGreen)
        ->onClick.AddListener({settings, &SettingScreenController::FacebookOnClick});
    AddTermButton(panel, "PrivacyPolicyButton", "privacyPolicy", {-200, -160}, {390, 110}, kGrey)
        ->onClick.AddListener({settings, &SettingScreenController::PrivacyPolicyOnClick});
    AddTermButton(panel, "TermOfServiceButton", "termsOfService", {200, -160}, {390, 110}, kGrey)
        ->onClick.AddListener({settings, &SettingScreenController::TermOfServiceOnClick});
    // Translations run longer than the English words: the small buttons get a smaller caption.
    for (const auto& child : panel->children())
        if (child->GetComponent<engine::Button>() && child->sizeDelta.x < 400)
            if (engine::Node* caption = child->FindChild("Caption"))
                caption->GetComponent<engine::Text>()->fontSize = 32;
    return settings;
}

}  // namespace

void BuildMenuScene(engine::Scene& scene) {
    AddBootstrap(scene);
    engine::Node* root = scene.root();
    engine::Node* canvas = AddFullScreen(root, "MenuCanvas");
    auto* safe = canvas->AddComponent<CanvasIphoneXSupport>();
    safe->canvasScaler = canvas->AddComponent<CanvasScaler>();
    AddImage(canvas, engine::Color::Rgba8(120, 196, 230));
    auto* menu = canvas->AddComponent<MenuScreenController>();
    menu->theCanvas = canvas;
    menu->loadScene = LoadBehindFade;

    engine::Node* backgrounds = AddFullScreen(canvas, "ChapterBackgrounds");
    menu->chapterBackgroundContainer = backgrounds;
    static const char* const kThemes[] = {"CountryHome", "BloomGarden", "Seaside", "SweetShop",
                                          "AutumnWoods", "StarVoyage",  "Carnival"};
    for (int i = 0; i < 7; ++i)
        menu->menuBackgroundTemplates[std::string("MenuBackground") + kThemes[i]] =
            MenuBackgroundTemplate("Assets/_Kestrune/Sprites/Backgrounds/Chapter" + std::to_string(i + 1));
    // Chapters whose own background is not (yet) among the templates get the first one.
    menu->defaultMenuBackgroundTemplate = MenuBackgroundTemplate("Assets/_Kestrune/Sprites/Backgrounds/Chapter1");

    engine::Node* panel = AddFullScreen(canvas, "SafeArea");
    safe->panelSafeArea = panel;
    menu->swipeDetection = panel->AddComponent<SwipeDetection>();
    // The title art (scripts/make-art): the game's name on a ribbon between two tiles; the name
    // is the same in every language.
    engine::Image* logo = AddImage(AddRect(panel, "Logo", {-60, 735}, {760, 207}), engine::Color::White(), false);
    logo->sprite = engine::Sprite::Load("Assets/_Kestrune/Sprites/Common/Logo.png");
    logo->preserveAspect = true;
    engine::Button* settingButton = AddTermButton(panel, "SettingButton", "settings", {370, 880}, {300, 100});
    settingButton->node()->FindChild("Caption")->GetComponent<engine::Text>()->fontSize = 38;
    settingButton->onClick.AddListener({menu, &MenuScreenController::SettingOnClick});
    // The designers' tools button goes here (top left), shown only when the product settings
    // allow it; the menu itself knows nothing of it.
    engine::Node* tools = AddRect(panel, "DesignerToolsSlot", {-380, 880}, {280, 100});
    tools->SetActive(false);

    // The chapter strip: pages side by side, the displayed one centred; clipped to its band.
    engine::Node* viewport = AddRect(panel, "ChapterViewport", {0, kStripY}, {kPageWidth, 700});
    viewport->AddComponent<engine::RectMask2D>();
    engine::Node* strip = AddRect(viewport, "ChaptersContainer", {0, 0}, {kPageWidth, 700});
    strip->pivot = {0, 0.5f};
    menu->chaptersContainer = strip;
    menu->chapterPageTemplate = ChapterPageTemplate();

    engine::Node* dots = AddRect(panel, "ChapterDots", {0, -90}, {900, 60});
    auto* row = dots->AddComponent<engine::HorizontalLayoutGroup>();
    row->spacing = 24;
    row->childAlignment = engine::TextAnchor::MiddleCenter;
    menu->chapterDotsContainer = dots;
    menu->chapterDotTemplate = ChapterDotTemplate();

    menu->txtChapterName = AddLabel(panel, "ChapterName", "", {0, -180}, {980, 100}, 70, kInk);
    menu->txtChapterInfo = AddLabel(panel, "ChapterInfo", "", {0, -265}, {980, 80}, 40, kInk);

    engine::Button* left = AddButton(panel, "LevelLeftButton", "<", {-330, -380}, {110, 110});
    left->onClick.AddListener({menu, &MenuScreenController::LevelLeftOnClick});
    menu->btnLevelLeft = left->node();
    menu->txtLevel = AddLabel(panel, "LevelLine", "", {0, -380}, {500, 100}, 60, kInk);
    engine::Button* right = AddButton(panel, "LevelRightButton", ">", {330, -380}, {110, 110});
    right->onClick.AddListener({menu, &MenuScreenController::LevelRightOnClick});
    menu->btnLevelRight = right->node();
    menu->txtChapterLock = AddTermLabel(panel, "ChapterLock", "chapterLocked", {0, -380}, {980, 130}, 42, kInk)->node();

    engine::Button* play = AddTermButton(panel, "PlayButton", "play", {0, -540}, {560, 170});
    play->onClick.AddListener({menu, &MenuScreenController::PlayOnClicked});
    menu->btnPlay = play->node();
    engine::Node* locked = AddRect(panel, "LockedPlayButton", {0, -540}, {560, 170});
    AddSliced(locked, kButtonSprite, kButtonBorder, kGrey);
    AddTermLabel(locked, "Caption", "locked", {0, 0}, {560, 170}, 60, engine::Color::Rgba8(110, 110, 110));
    menu->lockedBtnPlay = locked;
    engine::Button* levels = AddTermButton(panel, "LevelButton", "levels", {0, -730}, {460, 140}, kGreen);
    levels->onClick.AddListener({menu, &MenuScreenController::LevelOnClicked});
    menu->btnLevel = levels->node();

    // Landscape: the chapter's page, its dots and name on the left; the title, the level line and
    // the buttons on the right, where the pointer goes next. The popups stay centred.
    CanvasScaler* layouts = safe->canvasScaler.get();
    const engine::Vec2 pageAt{-600, 100}, controlsAt{600, 0};
    layouts->AddPlacement(viewport, pageAt);
    layouts->AddPlacement(dots, pageAt + engine::Vec2{0, -420});
    layouts->AddPlacement(menu->txtChapterName->node(), pageAt + engine::Vec2{0, -510});
    layouts->AddPlacement(menu->txtChapterInfo->node(), pageAt + engine::Vec2{0, -595});
    layouts->AddPlacement(logo->node(), controlsAt + engine::Vec2{0, 420});
    layouts->AddPlacement(left->node(), controlsAt + engine::Vec2{-330, 150});
    layouts->AddPlacement(menu->txtLevel->node(), controlsAt + engine::Vec2{0, 150});
    layouts->AddPlacement(right->node(), controlsAt + engine::Vec2{330, 150});
    layouts->AddPlacement(menu->txtChapterLock.get(), {controlsAt + engine::Vec2{0, 150}, {800, 130}});
    layouts->AddPlacement(play->node(), controlsAt + engine::Vec2{0, -40});
    layouts->AddPlacement(locked, controlsAt + engine::Vec2{0, -40});
    layouts->AddPlacement(levels->node(), controlsAt + engine::Vec2{0, -240});
    // Under the corner decorations.
    layouts->AddPlacement(settingButton->node(), {1000, 620});
    layouts->AddPlacement(tools, {-1000, 620});

    menu->popupLevelController = AddLevelPopup(root);
    menu->popupMoreGameController = AddPopupMoreGame(root);
    menu->settingScreen = AddSettingsPopup(root, menu);
}

}  // namespace kestrune
