// The menu and its popups through the real "Menu" scene: the start-up routing, the chapter
// pages with swipes, dots and locks, Play's clamp, the level list, the endless chapter, the
// more-games popup and the banner, and the settings (switches, languages, links).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/SceneLoader.h"
#include "app/scenes/GameScenes.h"
#include "content/GameInformation.h"
#include "engine/core/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/SpriteLibrary.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "services/PlayDataSharing.h"
#include "tests/app/AppTestFixture.h"
#include "tests/app/FakeScreenServices.h"
#include "ui/LevelButtonController.h"
#include "ui/MenuScreenController.h"
#include "ui/PopupLevelController.h"
#include "ui/PopupNoticeController.h"
#include "ui/SettingScreenController.h"

namespace kestrune::test {
namespace {

// Fixture for tests that run the registered "Menu" and "Gameplay" scenes against fake screen
// services. The fixture owns the fake and hands the engine a plain pointer, so tests set its flags
// and read its counters directly.
class MenuScreen : public AppTest {
protected:
    void SetUp() override {
        // The more-games popup of the first menu visit stays out of the way unless a test asks.
        MenuScreenController::didShowPopupMoreGame = true;
        h.engine().SetService<ScreenServices>(&services);
        RegisterGameScenes(h.engine());
        DataManager& d = DataManager::Instance();
        // With these flags set the menu stays open. Clearing finishTutorialMap2 would send the
        // player on to "Gameplay", as StartUpRoutesByTheTutorialFlags shows.
        d.showedTutorial1 = d.showedTutorial2 = d.finishTutorialMap2 = true;
    }
    // The flag is static and outlives the fixture, so it is put back to false for whichever test
    // runs next.
    void TearDown() override { MenuScreenController::didShowPopupMoreGame = false; }

    // The catalogue cut to a known shape: its first chapter with 10 levels, then `extra` copies
    // of it (locked), the last of them endless when asked.
    void AddChapters(int extra, bool lastInfinite = false) {
        // The catalogue is edited after this menu is already built, so a test has to call
        // OpenMenu() again before its pages and dots match the new chapters.
        OpenMenu();  // the bootstrap loads the catalogue
        GameInformation* catalogue = GameInformation::Instance();
        ASSERT_NE(catalogue, nullptr);
        ChapterInfo first = catalogue->chapterInfos.at(0);
        first.levelInfos.resize(10);
        // endLevel is inclusive: ten levels starting at S end at S + 9.
        first.endLevel = first.startLevel + 9;
        catalogue->chapterInfos.assign(1, first);
        for (int i = 1; i <= extra; ++i) {
            ChapterInfo c = first;
            // The size before the push is the new chapter's own index. The first copy gets ID 1,
            // the name term "chapter2_name" and the levels S + 10 to S + 19.
            c.chapterID = static_cast<std::int32_t>(catalogue->chapterInfos.size());
            c.chapterNameTerm = "chapter" + std::to_string(c.chapterID + 1) + "_name";
            c.startLevel = first.startLevel + c.chapterID * 10;
            c.endLevel = c.startLevel + 9;
            c.isInfinite = lastInfinite && i == extra;
            catalogue->chapterInfos.push_back(c);
        }
        // The saved data must have one entry per chapter. Entry 0 keeps the player's progress
        // while the copies get fresh entries; with extra = 0 the list shrinks to the first
        // chapter.
        DataManager::Instance().chapterDatas->resize(static_cast<size_t>(extra) + 1);
        for (int i = 1; i <= extra; ++i)
            (*DataManager::Instance().chapterDatas)[static_cast<size_t>(i)] = ChapterData(i);
    }
    // Loads the menu directly, without the fade of SceneLoader::LoadLevel, and steps twice so its
    // start-up has run. Nodes found before the call belong to the previous scene and must be
    // looked up again.
    void OpenMenu() {
        h.LoadScene(SceneLoader::SceneMainMenu);
        h.Step(2);
    }
    engine::Node* Find(const char* name) { return h.engine().activeScene()->root()->FindDescendant(name); }
    MenuScreenController* Menu() { return Find("MenuCanvas")->GetComponent<MenuScreenController>(); }
    // Unlike activeSelf(), this is false as soon as a parent is switched off. A missing node also
    // counts as not shown, so a false result does not prove that the name exists.
    bool Shown(const char* name) {
        engine::Node* n = Find(name);
        return n && n->activeInHierarchy();
    }
    // The wait afterwards gives a popup time to open. A failed ASSERT leaves this helper but not
    // the calling test, which goes on with its next line.
    void TapNamed(const char* name) {
        engine::Node* n = Find(name);
        ASSERT_NE(n, nullptr) << name;
        h.Tap(n);
        h.Advance(0.3);
    }
    void FinishChange() {
        // The limit of 300 turns a scene change that never ends into a failure instead of a hang.
        ASSERT_TRUE(h.StepUntil([] { return !SceneLoader::isLoading(); }, 300));
    }
    // A quick horizontal swipe over the chapter page.
    void Swipe(float dx) {
        // Just the sign of dx counts: +1 drags from x = -200 to 200, a right swipe, and -1 the
        // other way. The wait lets the page finish sliding before its position is compared.
        h.Drag({dx > 0 ? -200.f : 200.f, 280}, {dx > 0 ? 200.f : -200.f, 280}, 5);
        h.Advance(0.6);
    }

    FakeScreenServices services;
};

TEST_F(MenuScreen, StartUpRoutesByTheTutorialFlags) {
    struct Case {
        bool showedTutorial1, finishTutorialMap2;
        const char* scene;
        int levelPlaying;
    } cases[] = {
        {false, false, "Gameplay", 0},  // a new player: tutorial map 1
        {true, false, "Gameplay", 1},   // after map 1: map 2
        {true, true, "Menu", 6},        // after map 2: the menu, the saved level kept
    };
    // A menu is open first, so the cases below all arrive through LoadLevel and its fade.
    OpenMenu();
    for (const Case& c : cases) {
        // Reset for each case, so the check below proves that this visit set the flag again, on
        // the tutorial routes too.
        MenuScreenController::didShowPopupMoreGame = false;
        DataManager& d = DataManager::Instance();
        d.showedTutorial1 = c.showedTutorial1;
        d.showedTutorial2 = c.showedTutorial1;
        d.finishTutorialMap2 = c.finishTutorialMap2;
        // 6 differs from both tutorial levels, so the check can tell a level that was rewritten to
        // 0 or 1 from one that was kept.
        d.levelPlaying = 6;
        SceneLoader::LoadLevel(SceneLoader::SceneMainMenu, true);
        FinishChange();
        h.Step(2);
        EXPECT_EQ(ActiveScene(), c.scene) << c.showedTutorial1 << c.finishTutorialMap2;
        EXPECT_EQ(d.levelPlaying, c.levelPlaying);
        // The tutorial's players never get the more-games popup on the way.
        EXPECT_TRUE(MenuScreenController::didShowPopupMoreGame);
        if (ActiveScene() == SceneLoader::SceneMainMenu) {
            EXPECT_TRUE(Find("PopupMoreGame")->activeSelf());
        }
    }
}

TEST_F(MenuScreen, MoreGamesOncePerRunAndTheBannerOnceReady) {
    MenuScreenController::didShowPopupMoreGame = false;
    OpenMenu();
    EXPECT_TRUE(Find("PopupMoreGame")->activeSelf());
    // The first menu is built before its bootstrap loads the catalogue: the game's picture
    // still shows (it was a blank square).
    engine::Node* picture = Find("PopupMoreGame")->FindDescendant("Picture");
    ASSERT_NE(picture, nullptr);
    EXPECT_FALSE(picture->GetComponent<engine::Image>()->sprite.empty());
    OpenMenu();
    EXPECT_FALSE(Find("PopupMoreGame")->activeSelf());
    EXPECT_EQ(services.banners, 0);
    services.bannerReady = true;
    h.Step(2);
    EXPECT_EQ(services.banners, 1);
    EXPECT_TRUE(h.log().Contains("Show banner"));
}

TEST_F(MenuScreen, SwipesStopAtBothEndsAndWaitWhileAPopupIsOpen) {
    AddChapters(2);
    OpenMenu();
    MenuScreenController* menu = Menu();
    ASSERT_EQ(menu->chapterPages.size(), 3u);
    EXPECT_EQ(menu->currentDisplayChapter, 0);
    Swipe(+1);  // a right swipe on the first chapter keeps it
    EXPECT_EQ(menu->currentDisplayChapter, 0);
    Swipe(-1);
    Swipe(-1);
    EXPECT_EQ(menu->currentDisplayChapter, 2);
    Swipe(-1);  // past the last one: kept, and refreshed
    EXPECT_EQ(menu->currentDisplayChapter, 2);
    EXPECT_EQ(Find("ChaptersContainer")->localPosition().x, menu->PageLocation(2).x);
    Swipe(+1);
    EXPECT_EQ(menu->currentDisplayChapter, 1);

    TapNamed("SettingButton");
    // Calling the handlers directly bypasses the drag input, so this tests the menu's own check
    // for an open popup and not whether the popup catches the touch.
    menu->OnSwipeLeft();
    menu->OnSwipeRight();
    EXPECT_EQ(menu->currentDisplayChapter, 1) << "swipes wait while the settings are open";
    h.Tap(Find("PopupSetting")->FindDescendant("CloseButton"));
    // Swipes count again once the popup has closed, hence the wait before the next call.
    h.Advance(0.4);
    menu->OnSwipeRight();
    EXPECT_EQ(menu->currentDisplayChapter, 0);

    // The dots pick a page; only the displayed one is lit.
    h.Tap(menu->chapterDots[2]->node());
    h.Advance(0.6);
    EXPECT_EQ(menu->currentDisplayChapter, 2);
    for (size_t i = 0; i < menu->chapterDots.size(); ++i) EXPECT_EQ(menu->chapterDots[i]->imgOn->activeSelf(), i == 2);
}

// Each page has its chapter's own loop (the endless chapter's too); the page the menu opens on
// starts its own, a page change changes the track, and the play scene keeps the chapter's.
TEST_F(MenuScreen, EachChapterPageAndItsLevelsHaveTheChaptersMusic) {
    AddChapters(2, true);
    DataManager::Instance().chapterPlaying = 1;
    h.audio().tracks.clear();
    OpenMenu();
    MenuScreenController* menu = Menu();
    EXPECT_EQ(h.audio().musicTrack, "chapter2") << "the menu opens on the saved chapter's page";
    Swipe(-1);
    EXPECT_EQ(h.audio().musicTrack, "chapter3");
    menu->OnSwipeLeft();  // past the last page: the same loop goes on
    h.Advance(0.6);
    Swipe(+1);
    Swipe(+1);
    EXPECT_EQ(h.audio().musicTrack, "chapter1");
    EXPECT_EQ((std::vector<std::string>{"chapter2", "chapter3", "chapter2", "chapter1"}), h.audio().tracks);
    DataManager::Instance().levelPlaying = 0;
    TapNamed("PlayButton");
    FinishChange();
    EXPECT_EQ(h.audio().musicTrack, "chapter1");
    EXPECT_EQ(h.audio().tracks.size(), 4u) << "the chapter's loop goes on into its level";
}

TEST_F(MenuScreen, ALockedChapterShowsItsLockAndAnEndlessOneHasNoLevelLine) {
    AddChapters(2, true);
    DataManager& d = DataManager::Instance();
    (*d.chapterDatas)[2].unlocked = true;  // the endless chapter is open
    (*d.chapterDatas)[2].unlockedLevel = 0;
    // Reopened after the unlock data is set, so the menu starts from the new values.
    OpenMenu();
    MenuScreenController* menu = Menu();
    EXPECT_TRUE(Shown("PlayButton"));
    EXPECT_FALSE(Shown("LockedPlayButton"));
    EXPECT_EQ(menu->txtLevel->text, "Level 1/10");
    EXPECT_TRUE(Shown("LevelLeftButton"));

    // No time passes between the swipe and the checks: the buttons must change within the call,
    // not when the slide ends.
    menu->OnSwipeLeft();  // chapter 2: locked
    EXPECT_FALSE(Shown("PlayButton"));
    EXPECT_TRUE(Shown("LockedPlayButton"));
    EXPECT_TRUE(Shown("ChapterLock"));
    EXPECT_FALSE(Shown("LevelLine"));
    EXPECT_FALSE(Shown("LevelButton"));
    EXPECT_FALSE(Shown("LevelLeftButton"));

    menu->OnSwipeLeft();  // the endless chapter: no level line, no arrows, the list starts play
    EXPECT_TRUE(Shown("PlayButton"));
    EXPECT_EQ(menu->txtLevel->text, "");
    EXPECT_FALSE(Shown("LevelLeftButton"));
    EXPECT_FALSE(Shown("LevelRightButton"));
    TapNamed("LevelButton");
    EXPECT_FALSE(Shown("PopupLevel"));
    EXPECT_TRUE(SceneLoader::isLoading());
    EXPECT_EQ(d.chapterPlaying, 2);
}

TEST_F(MenuScreen, PlayKeepsTheSavedLevelInsideTheChapter) {
    AddChapters(0);
    DataManager::Instance().levelPlaying = 25;  // the chapter has 10 levels
    OpenMenu();
    TapNamed("PlayButton");
    // Levels are counted from 0 within the chapter, so 25 is cut to 10 - 1 = 9.
    EXPECT_EQ(DataManager::Instance().levelPlaying, 9);
    EXPECT_EQ(DataManager::Instance().chapterPlaying, 0);
    FinishChange();
    EXPECT_EQ(ActiveScene(), SceneLoader::SceneGamePlay);
}

// The level line names the level Play starts: the saved one in its own chapter (though a
// newer one is open), the newest open one in another chapter (not the saved index there).
TEST_F(MenuScreen, TheLevelLineNamesTheLevelPlayStarts) {
    AddChapters(1);
    DataManager& d = DataManager::Instance();
    (*d.chapterDatas)[0].unlockedLevel = 3;
    (*d.chapterDatas)[1].unlocked = true;
    (*d.chapterDatas)[1].unlockedLevel = 4;
    d.chapterPlaying = 0;
    d.levelPlaying = 1;
    OpenMenu();
    MenuScreenController* menu = Menu();
    EXPECT_EQ(menu->txtLevel->text, "Level 2/10");
    menu->OnSwipeLeft();
    h.Advance(0.6);
    EXPECT_EQ(menu->txtLevel->text, "Level 15/20");
    TapNamed("PlayButton");
    EXPECT_EQ(d.chapterPlaying, 1);
    EXPECT_EQ(d.levelPlaying, 4);
    FinishChange();
}

// The back key on the menu with nothing open asks "Quit?"; No (or the back key again) keeps the
// game running, Yes ends the run; with a popup open it closes the popup and asks nothing.
TEST_F(MenuScreen, BackOnTheMenuAsksQuit) {
    h.localization().AddTerm("quitTitle", "en", "Quit?");
    OpenMenu();
    h.TapKey(engine::Key::Escape);
    h.Advance(0.5);
    ASSERT_TRUE(PopupNoticeController::isShowing());
    PopupNoticeController* notice = PopupNoticeController::instance();
    EXPECT_EQ(notice->_title->text, "Quit?");
    h.TapKey(engine::Key::Escape);
    h.Advance(0.5);
    EXPECT_FALSE(PopupNoticeController::isShowing());
    EXPECT_FALSE(h.engine().quitRequested());

    TapNamed("SettingButton");
    h.TapKey(engine::Key::Escape);
    h.Advance(0.5);
    EXPECT_FALSE(PopupNoticeController::isShowing()) << "the back key closes the settings first";
    EXPECT_FALSE(Shown("PopupSetting"));

    h.TapKey(engine::Key::Escape);
    h.Advance(0.5);
    ASSERT_TRUE(PopupNoticeController::isShowing());
    h.Tap(notice->_buttonOk->node());
    h.Advance(0.5);
    EXPECT_TRUE(h.engine().quitRequested());
}

TEST_F(MenuScreen, TheLevelListLocksUnreachedLevelsAndMarksWonOnes) {
    DataManager& d = DataManager::Instance();
    AddChapters(0);
    OpenMenu();
    (*d.chapterDatas)[0].unlockedLevel = 3;
    (*d.chapterDatas)[0].clearLevel = 2;
    TapNamed("LevelButton");
    ASSERT_TRUE(Shown("PopupLevel"));
    std::vector<LevelButtonController*> buttons;
    Find("LevelButtons")->GetComponentsInChildren(buttons);
    ASSERT_EQ(buttons.size(), 10u);
    for (LevelButtonController* b : buttons) {
        const int i = b->indexInChapter;
        EXPECT_EQ(b->locked, i > 3) << i;
        EXPECT_EQ(b->lockImage->activeSelf(), i > 3) << i;
        EXPECT_EQ(b->clearImage->activeSelf(), i <= 2) << i;
        EXPECT_EQ(b->button->interactable, i <= 3) << i;
        EXPECT_EQ(b->mapIndexText->text, std::to_string(i + 1));
        // The marks never cover the number: its ink (the text's width, one font size high,
        // centred in its label) is clear of both.
        const engine::Rect label = b->mapIndexText->node()->WorldRect();
        const engine::Vec2 mid{label.x + label.width / 2, label.y + label.height / 2};
        const float w = b->mapIndexText->preferredWidth(), fh = b->mapIndexText->fontSize;
        const engine::Rect ink{mid.x - w / 2, mid.y - fh / 2, w, fh};
        for (const engine::Node* mark : {b->lockImage.get(), b->clearImage.get()}) {
            if (!mark->activeSelf()) continue;
            const engine::Rect m = mark->WorldRect();
            const bool apart = m.x >= ink.x + ink.width || ink.x >= m.x + m.width || m.y >= ink.y + ink.height ||
                               ink.y >= m.y + m.height;
            EXPECT_TRUE(apart) << i << ": " << mark->name() << " covers the number";
        }
    }
    h.Tap(buttons[5]->node());  // locked: nothing
    h.Step(2);
    EXPECT_FALSE(SceneLoader::isLoading());
    h.Tap(buttons[3]->node());
    EXPECT_TRUE(SceneLoader::isLoading());
    EXPECT_EQ(d.levelPlaying, 3);
    FinishChange();
    EXPECT_EQ(ActiveScene(), SceneLoader::SceneGamePlay);
}

TEST_F(MenuScreen, SwitchesActAtOnceAndShowTheSavedValues) {
    DataManager& d = DataManager::Instance();
    d.musicOn = true;
    d.sfxOn = false;
    OpenMenu();
    EXPECT_EQ(h.audio().volumes["Music"], 1.f);
    EXPECT_EQ(h.audio().volumes["SFX"], 0.f);
    TapNamed("SettingButton");
    EXPECT_TRUE(Find("Music")->FindDescendant("BtnOn")->activeSelf());
    EXPECT_TRUE(Find("Sound")->FindDescendant("BtnOff")->activeSelf());
    h.Tap(Find("Music")->FindDescendant("BtnOn"));
    EXPECT_EQ(h.audio().volumes["Music"], 0.f);
    EXPECT_FALSE(d.musicOn);
    EXPECT_TRUE(Find("Music")->FindDescendant("BtnOff")->activeSelf());
    h.Tap(Find("Sound")->FindDescendant("BtnOff"));
    EXPECT_EQ(h.audio().volumes["SFX"], 1.f);
    EXPECT_TRUE(d.sfxOn);
    // Sharing play data: on by default where the game can upload, kept with the other settings.
    engine::Node* share = Find("SharePlayData");
    const bool wasOn = PlayDataSharing::DefaultOn();
    EXPECT_EQ(share->FindDescendant("BtnOn")->activeSelf(), wasOn) << "the default while nothing is stored";
    h.Tap(share->FindDescendant(wasOn ? "BtnOn" : "BtnOff"));
    EXPECT_EQ(h.settings().GetInt(PlayDataSharing::kKey, -1), wasOn ? 0 : 1);
    EXPECT_EQ(PlayDataSharing::IsOn(), !wasOn);
    EXPECT_EQ(share->FindDescendant("BtnOff")->activeSelf(), wasOn);
}

// StepLanguage wraps at both ends: from "ja" at index 2, +1 gives 0, and from "en" at 0, -1 gives
// 2. An unknown code starts at the first entry going forward and at the last going backward.
TEST(LanguageSteps, LeftGoesForwardRightGoesBackward) {
    const std::vector<std::string> codes{"en", "vi", "ja"};
    struct Case {
        std::string current;
        int direction;
        int expected;
    } cases[] = {
        {"ja", +1, 0}, {"ja", -1, 1}, {"en", -1, 2}, {"en", +1, 1}, {"xx", +1, 0}, {"xx", -1, 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SettingScreenController::StepLanguage(codes, c.current, c.direction), c.expected)
            << c.current << " " << c.direction;
    // An empty list gives -1, which is not an index, so a caller must check for it before using
    // the result.
    EXPECT_EQ(SettingScreenController::StepLanguage({}, "en", +1), -1);
}

TEST_F(MenuScreen, ALanguageChangeRetranslatesEveryTextAtOnce) {
    ASSERT_TRUE(h.localization().LoadFromFile(
        (h.ui().sprites().assetRoot() / "Assets" / "Localization" / "Terms.csv").string()));
    AddChapters(0);
    OpenMenu();
    GameInformation* catalogue = GameInformation::Instance();
    // A fixed order makes the steps below predictable: left goes from en to fr, then right twice
    // goes from fr to en and wraps round to de.
    catalogue->allLanguageCodes = {"en", "fr", "de"};
    TapNamed("SettingButton");
    EXPECT_EQ(Find("PopupSetting")->FindDescendant("LanguageName")->GetComponent<engine::Text>()->text,
              "English");  // the table's own names
    h.Tap(Find("LeftLanguageButton"));
    h.Step();
    DataManager& d = DataManager::Instance();
    EXPECT_EQ(d.currentLanguageCode, "fr");
    EXPECT_EQ(Find("LanguageName")->GetComponent<engine::Text>()->text, "Fran\u00e7ais");
    EXPECT_EQ(Menu()->txtChapterName->text, "Maison de campagne");
    EXPECT_EQ(Menu()->txtLevel->text, "Niveau 1/10");
    EXPECT_EQ(Find("PlayButton")->FindChild("Caption")->GetComponent<engine::Text>()->text, "Jouer");
    EXPECT_EQ(Find("PopupSetting")->FindDescendant("Title")->GetComponent<engine::Text>()->text, "Réglages");
    h.Tap(Find("RightLanguageButton"));
    h.Tap(Find("RightLanguageButton"));
    h.Step();
    EXPECT_EQ(d.currentLanguageCode, "de");

    // No language to choose from: the arrows change nothing.
    catalogue->allLanguageCodes.clear();
    h.Tap(Find("LeftLanguageButton"));
    h.Tap(Find("RightLanguageButton"));
    // Both the player's data and the localization must keep "de", since a step through an empty
    // list yields no language.
    EXPECT_EQ(d.currentLanguageCode, "de");
    EXPECT_EQ(h.localization().CurrentLanguageCode(), "de");
}

TEST_F(MenuScreen, LinkButtonsOpenTheirAddresses) {
    OpenMenu();
    // Taken after OpenMenu(), because the menu's bootstrap loads the catalogue. The expected
    // addresses come from it, so changing a link there needs no change here.
    const GameInformation* c = GameInformation::Instance();
    TapNamed("SettingButton");
    struct Case {
        const char* button;
        std::string url;
    } cases[] = {
        {"RateUs5Button", c->GetRatingURL()},
        {"GooglePlayButton", c->googlePlayLink},
        {"FacebookButton", c->fanpageLink},
        {"PrivacyPolicyButton", c->privacyPolicyLink},
        {"TermOfServiceButton", c->termOfServiceLink},
    };
    for (const Case& k : cases) {
        // Cleared per button, so the single entry found afterwards must come from this tap.
        h.urls().opened.clear();
        h.Tap(Find(k.button));
        ASSERT_EQ(h.urls().opened.size(), 1u) << k.button;
        EXPECT_EQ(h.urls().opened[0], k.url) << k.button;
    }
    h.urls().opened.clear();
    // This rating button opens the feedback popup and must not open an address.
    h.Tap(Find("RateUs14Button"));
    EXPECT_TRUE(h.urls().opened.empty());
    EXPECT_EQ(services.feedbackPopups, 1);
}

// On a system that opens web links only (the desktop, the browser), a link it cannot open, or
// one not configured, has no button; the rating goes to the store's web page instead.
TEST_F(MenuScreen, LinksTheSystemCannotOpenHaveNoButton) {
    h.urls().webLinksOnly = true;
    OpenMenu();
    GameInformation* c = GameInformation::Instance();
    c->instagramLink.clear();
    c->fanpageLink = "fb://page/kestrune";
    TapNamed("SettingButton");
    EXPECT_FALSE(Shown("InstagramButton"));
    EXPECT_FALSE(Shown("FacebookButton"));
    EXPECT_TRUE(Shown("PrivacyPolicyButton"));
    ASSERT_TRUE(Shown("RateUs5Button"));
    h.urls().opened.clear();
    h.Tap(Find("RateUs5Button"));
    EXPECT_EQ(h.urls().opened, std::vector<std::string>{c->googlePlayLink});

    c->googlePlayLink.clear();  // no web page either: no button, next time the settings open
    h.Tap(Find("PopupSetting")->FindDescendant("CloseButton"));
    h.Advance(0.4);
    TapNamed("SettingButton");
    EXPECT_FALSE(Shown("RateUs5Button"));
    EXPECT_FALSE(Shown("GooglePlayButton"));
}

}  // namespace
}  // namespace kestrune::test
