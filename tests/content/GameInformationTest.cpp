// The catalogue object in a running engine: the persistent singleton rule, rating links, icon
// look-up, chapter texts, and the level picture counts.
#include <gtest/gtest.h>

#include "content/CatalogueLoader.h"
#include "content/GameInformation.h"
#include "engine/core/PersistentSingleton.h"
#include "engine/testing/Harness.h"
#include "tests/content/TestImages.h"

namespace kestrune::test {
namespace {

namespace fs = std::filesystem;

// The two copies carry different scores, so the checks can tell which one survived. A sets
// rewardScore to 1 and B sets it to 2. After the change to B, the instance is still the object
// from A and still reads 1.
TEST(GameInformationObject, FirstCopyWinsAndSurvivesSceneChanges) {
    engine::test::Harness h;
    GameInformation* first = nullptr;
    h.BuildScene("A", [&](engine::Scene& s) {
        first = s.root()->AddChild("Catalogue")->AddComponent<GameInformation>();
        first->rewardScore = 1;
    });
    EXPECT_EQ(GameInformation::Instance(), first);
    h.BuildScene("B", [&](engine::Scene& s) {
        s.root()->AddChild("Catalogue")->AddComponent<GameInformation>()->rewardScore = 2;
    });
    h.Step(2);
    EXPECT_EQ(GameInformation::Instance(), first);
    EXPECT_EQ(GameInformation::Instance()->rewardScore, 1);
    // A stable Instance() alone would not prove this: the count of 1 shows that B's duplicate is
    // gone, not merely passed over.
    EXPECT_EQ(h.engine().FindObjectsOfType<GameInformation>(true).size(), 1u);
}

TEST(GameInformationObject, InstanceFindsAnUnregisteredCatalogue) {
    engine::test::Harness h;
    // Forget() is called twice. Here it keeps a registration from before this test out of it;
    // after the scene is built it makes Instance() search for the placed object instead of
    // returning a stored pointer.
    engine::PersistentSingleton<GameInformation>::Forget();
    GameInformation* placed = nullptr;
    h.BuildScene("A", [&](engine::Scene& s) {
        engine::Node* n = s.root()->AddChild("Catalogue");
        // The node is switched off before the component is added. In the other order the component
        // would join an active node and could claim the instance.
        n->SetActive(false);  // never woke, so never claimed
        placed = n->AddComponent<GameInformation>();
    });
    engine::PersistentSingleton<GameInformation>::Forget();
    EXPECT_EQ(GameInformation::Instance(), placed);
    // No other call here asks for persistence, so finding the catalogue through Instance() must
    // also be what makes its node persistent.
    EXPECT_TRUE(h.engine().IsPersistent(placed->node()));
}

// The same object first fails on an empty folder and then loads the real catalogue from the source
// tree, so a failed load must leave it usable.
TEST(GameInformationObject, LoadCatalogueLogsProblemsAndGoesOn) {
    engine::test::Harness h;
    TempDir dir;
    GameInformation info;
    EXPECT_FALSE(info.LoadCatalogue(dir.path()));
    EXPECT_TRUE(h.log().Contains("Catalogue.json: the file does not exist", engine::LogLevel::Error));
    EXPECT_TRUE(info.LoadCatalogue(KESTRUNE_SOURCE_DIR));
    EXPECT_FALSE(info.chapterInfos.empty());
}

// The app page link belongs to versions from 7.0 up to but not including 7.1. "7" counts as 7.0,
// and "7.05" and "7.09" are still below 7.1. "17.0" guards against matching "7.0" inside a longer
// number, and text without a number gets the reviews link.
TEST(RatingLinks, IosVersionChoosesTheLink) {
    GameInformation info;
    info.ituneId = "1234";
    info.iosStoreHost = "store.example";
    const std::string appPage = "itms-apps://store.example/app/id1234";
    const std::string reviews =
        "itms-apps://store.example/WebObjects/MZStore.woa/wa/viewContentsUserReviews?type=Purple+Software&id=1234"
        "&pageNumber=0&sortOrdering=2&mt=8";
    struct Case {
        const char* version;
        bool appPageLink;
    };
    for (Case c :
         {Case{"7.0", true}, Case{"7.05", true}, Case{"7", true}, Case{"7.09", true}, Case{"6.9", false},
          Case{"7.1", false}, Case{"17.0", false}, Case{"17.0.1", false}, Case{"", false}, Case{"beta", false}}) {
        EXPECT_EQ(info.iosRatingsURL(c.version), c.appPageLink ? appPage : reviews) << c.version;
    }
}

TEST(RatingLinks, VersionSourceHookAndDevice) {
    engine::test::Harness h;
    GameInformation info;
    info.ituneId = "5";
    info.iosStoreHost = "h";
    h.device().isIOS = true;
    h.device().operatingSystemVersion = "7.0";
    EXPECT_EQ(info.iosRatingsURL(), "itms-apps://h/app/id5");
    GameInformation::SetIOSVersionSource([] { return std::string("16.4"); });
    EXPECT_NE(info.iosRatingsURL().find("viewContentsUserReviews"), std::string::npos);
    // The version source is static and would outlive this test. Clearing it shows that the
    // device's 7.0 is used again, and keeps 16.4 out of later tests.
    GameInformation::SetIOSVersionSource(nullptr);
    EXPECT_EQ(info.iosRatingsURL(), "itms-apps://h/app/id5");
}

TEST(RatingLinks, AndroidLinkUsesTheApplicationIdentifier) {
    GameInformation info;
    info.applicationIdentifier = "com.kestrune.tiles";
    EXPECT_EQ(info.androidRatingURL(), "market://details?id=com.kestrune.tiles");
    // No harness exists in this test, so no device reports iOS, and the general call gives the
    // Android link.
    EXPECT_EQ(info.GetRatingURL(), info.androidRatingURL());
}

TEST(HelpItemIcons, FirstEntryOfATypeWins) {
    GameInformation info;
    info.helpItemInfos = {
        {HelpItemType::Hint, "hint-a.png"}, {HelpItemType::Undo, "undo.png"}, {HelpItemType::Hint, "hint-b.png"}};
    EXPECT_EQ(info.GetHelpItemSprite(HelpItemType::Hint), "hint-a.png");
    EXPECT_EQ(info.GetHelpItemSprite(HelpItemType::Undo), "undo.png");
    // A type without an entry gives an empty sprite path, but a null pointer from GetHelpItemInfo,
    // so callers of the latter must check before they dereference.
    EXPECT_EQ(info.GetHelpItemSprite(HelpItemType::Shuffle), "");
    EXPECT_EQ(info.GetHelpItemInfo(HelpItemType::Shuffle), nullptr);
}

TEST(Chapters, DisplayedNumbersTextsAndTileTypes) {
    ChapterInfo c;
    c.startLevel = 41;
    EXPECT_EQ(c.DisplayedLevelNumber(0), 41);
    // The argument counts from zero within the chapter: 41 + 9 = 50 for the tenth level.
    EXPECT_EQ(c.DisplayedLevelNumber(9), 50);

    c.chapterNameTerm = "chapter1_name";
    c.chapterDescriptionTerm = "chapter1_description";
    EXPECT_EQ(c.chapterName(), "chapter1_name");  // no engine: the term itself
    engine::test::Harness h;
    h.localization().AddTerm("chapter1_name", "en", "Country Home");
    h.localization().AddTerm("chapter1_name", "fr", "Maison de campagne");
    h.localization().AddTerm("chapter1_description", "en", "Where it all starts");
    // The same ChapterInfo returned the bare term a moment ago. Texts are looked up on each call
    // rather than stored, which is also why the switch to French below takes effect at once.
    EXPECT_EQ(c.chapterName(), "Country Home");
    EXPECT_EQ(c.chapterDescription(), "Where it all starts");
    ASSERT_TRUE(h.localization().SetLanguage("fr"));
    EXPECT_EQ(c.chapterName(), "Maison de campagne");

    c.tileTypeImagePath = "2.Seaside";
    c.imageStartName = 4;
    c.imageEndName = 6;
    // The stale entry 99 shows that the list is replaced, not extended. Images 4 to 6, both ends
    // included, give three entries, and 99 can no longer be found.
    c.tileTypeInfos = {{99, "old", "old"}};
    c.CreateAndAssignTileInfos();
    ASSERT_EQ(c.tileTypeInfos.size(), 3u);
    EXPECT_EQ(c.tileTypeInfos[2].id, 6);
    EXPECT_EQ(c.tileTypeInfos[2].sprReveal, "Assets/_Kestrune/Sprites/Tile/2.Seaside/6.png");
    EXPECT_EQ(c.tileTypeInfos[2].sprCover, "Assets/_Kestrune/Sprites/Tile/2.Seaside/6_Cover.png");
    ASSERT_NE(c.FindTileType(5), nullptr);
    EXPECT_EQ(c.FindTileType(5)->sprReveal, "Assets/_Kestrune/Sprites/Tile/2.Seaside/5.png");
    EXPECT_EQ(c.FindTileType(99), nullptr);
}

TEST(PngCount, CountsOnlyLowerCasePngFilesDirectlyInTheFolder) {
    TempDir dir;
    for (const char* f : {"a.png", "b.PNG", "c.png.meta", "d.pngx", "e.png", "sub/f.png"}) WriteFile(dir / f, "x");
    // A folder can have a matching name too. With g.png skipped, only a.png and e.png count, which
    // gives 2.
    fs::create_directories(dir / "g.png");
    std::string error;
    EXPECT_EQ(GameInformation::PNGCount(dir.path(), &error), 2);
    EXPECT_TRUE(error.empty());
    // Zero is also the count of an empty folder, so the error text is what tells a missing folder
    // apart.
    EXPECT_EQ(GameInformation::PNGCount(dir / "missing", &error), 0);
    EXPECT_NE(error.find("missing: cannot list the folder"), std::string::npos) << error;
    // This count is taken from the real source tree, so adding or removing level pictures there
    // means changing the 300 here.
    EXPECT_EQ(GameInformation::getLevelImageCountInFolder(KESTRUNE_SOURCE_DIR), 300);
}

}  // namespace
}  // namespace kestrune::test
