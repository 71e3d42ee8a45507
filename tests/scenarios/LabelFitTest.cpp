// Every label of the menu and the play scene, with its popups, in every language the settings
// offer and at both text sizes (as designed, and the player's larger text): the text laid out
// with the window's own font (DejaVu through SDL_ttf) stays inside the label's rectangle. A
// translation that is too long for its button shows here, by size, language, scene and label
// path.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <thread>
#include <tuple>

#include "app/SceneLoader.h"
#include "app/scenes/GameScenes.h"
#include "content/CatalogueLoader.h"
#include "data/DataManager.h"
#include "engine/backends/sdl/SdlFonts.h"
#include "engine/testing/Harness.h"
#include "engine/ui/Text.h"
#include "gameplay/ComfortSettings.h"
#include "services/DesktopAdNetwork.h"
#include "ui/LocalizedText.h"
#include "ui/LoseScreenController.h"
#include "ui/PauseController.h"
#include "ui/PopupLevelController.h"
#include "ui/SettingScreenController.h"
#include "ui/WinScreenController.h"

namespace kestrune {
namespace {

namespace fs = std::filesystem;

std::string PathOf(const engine::Node* n) {
    std::string path;
    for (; n; n = n->parent()) path = "/" + n->name() + path;
    return path;
}

// How many labels were measured, and of those how many are drawn at the larger text's full step.
struct Measured {
    int labels = 0;
    int fullStep = 0;
};

// Labels whose laid-out text runs past their rectangle (a pixel of slack for rounding), or that
// are drawn smaller than designed.
std::vector<std::string> Overflows(engine::Node* root, const engine::FontProvider& fonts, Measured& measured) {
    std::vector<engine::Text*> texts;
    root->GetComponentsInChildren<engine::Text>(texts, true);
    std::vector<std::string> out;
    for (engine::Text* t : texts) {
        if (t->text.empty()) continue;
        ++measured.labels;
        const engine::Vec2 size = t->node()->RectSize();
        const engine::Text::Layout layout = t->BuildLayout(fonts, t->wrap ? size.x : 0);
        if (layout.size < t->fontSize)
            out.push_back(fmt::format("{} \"{}\": drawn at {:.1f}, designed {:.1f}", PathOf(t->node()), t->text,
                                      layout.size, t->fontSize));
        if (layout.size >= t->fontSize * ComfortSettings::kLargerTextScale - 0.01f) ++measured.fullStep;
        if (size.x <= 0 || size.y <= 0) continue;  // sized by a layout elsewhere
        float widest = 0;
        for (float w : layout.lineWidths) widest = std::max(widest, w);
        if (widest > size.x + 1 || layout.height() > size.y * 1.15f + 1)
            out.push_back(fmt::format("{} \"{}\": {:.0f} x {:.0f} in {:.0f} x {:.0f}", PathOf(t->node()), t->text,
                                      widest, layout.height(), size.x, size.y));
    }
    return out;
}

// A language, and whether the player's larger text is on.
using Case = std::tuple<std::string, bool>;
class LabelFit : public ::testing::TestWithParam<Case> {};

TEST(LabelFitSetup, TheWindowFontIsThere) {
    engine::SdlFonts fonts(KESTRUNE_SOURCE_DIR);
    ASSERT_TRUE(fonts.ok());
    // The measures below are DejaVu's, not the bitmap stand-in's: "W" is wider than "i".
    EXPECT_GT(fonts.MeasureWidth("", "WWWW", 40, false), 1.5f * fonts.MeasureWidth("", "iiii", 40, false));
}

TEST(LabelFitSetup, EveryLanguageIsChecked) {
    GameInformation info;
    ASSERT_TRUE(CatalogueLoader::Load(KESTRUNE_SOURCE_DIR, info).ok());
    EXPECT_GE(info.allLanguageCodes.size(), 6u);
}

// The term keys of the table, for the labels that show a term.
std::set<std::string> TableTerms() {
    std::set<std::string> keys;
    std::ifstream in(fs::path(KESTRUNE_SOURCE_DIR) / "Assets/Localization/Terms.csv", std::ios::binary);
    std::string line;
    for (int n = 0; std::getline(in, line); ++n)
        if (n >= 2) {
            const auto cells = engine::CsvLocalization::SplitCsvLine(line);
            if (!cells.empty() && !cells[0].empty()) keys.insert(cells[0]);
        }
    return keys;
}

// Each scene as it opens, then with each of its popups shown (a fresh scene for each, so one
// popup's texts never hide another's).
struct View {
    const char* scene;
    const char* popup;  // empty: the scene as it opens
    std::function<void(engine::Engine&)> show;
};

std::vector<View> Views() {
    return {
        {"Menu", "", {}},
        {"Menu", "settings", [](engine::Engine& e) { e.FindObjectOfType<SettingScreenController>(true)->Show(); }},
        {"Menu", "level list",
         [](engine::Engine& e) {
             e.FindObjectOfType<PopupLevelController>(true)->Show(DataManager::Instance().chapterDatas->at(0));
         }},
        {"Gameplay", "", {}},
        {"Gameplay", "pause", [](engine::Engine& e) { e.FindObjectOfType<PauseController>(true)->Show(); }},
        {"Gameplay", "lose", [](engine::Engine& e) { e.FindObjectOfType<LoseScreenController>(true)->Show(); }},
        {"Gameplay", "win", [](engine::Engine& e) { e.FindObjectOfType<WinScreenController>(true)->Show(true); }},
    };
}

TEST_P(LabelFit, EveryLabelHoldsItsText) {
    const auto& [code, larger] = GetParam();
    const std::set<std::string> terms = TableTerms();
    engine::SdlFonts fonts(KESTRUNE_SOURCE_DIR);
    ASSERT_TRUE(fonts.ok());
    for (const View& view : Views()) {
        engine::test::Harness h;
        h.ui().SetFonts(&fonts);
        ASSERT_TRUE(
            h.localization().LoadFromFile((fs::path(KESTRUNE_SOURCE_DIR) / "Assets/Localization/Terms.csv").string()));
        ASSERT_TRUE(h.localization().SetLanguage(code));
        DataManager::Unload();
        SceneLoader::OnSceneLoaded = {};
        RegisterGameScenes(h.engine());
        DataManager& data = DataManager::Instance();
        data.currentLanguageCode = code;
        data.showedTutorial1 = data.showedTutorial2 = data.finishTutorialMap2 = true;
        data.largerText = larger;
        const std::string where = std::string(larger ? "larger text, " : "") + code + ", " + view.scene +
                                  (*view.popup ? std::string(" + ") + view.popup : "");
        ASSERT_NE(h.LoadScene(view.scene), nullptr) << where;
        h.Step(30);
        if (view.show) {
            view.show(h.engine());
            h.Step(90);
        }
        Measured measured;
        for (engine::Node* root : {h.engine().activeScene()->root(), h.engine().persistentRoot()}) {
            for (const std::string& o : Overflows(root, fonts, measured)) ADD_FAILURE() << where << ": " << o;
            std::vector<LocalizedText*> labels;
            root->GetComponentsInChildren<LocalizedText>(labels, true);
            for (const LocalizedText* l : labels)
                EXPECT_TRUE(l->term.empty() || terms.count(l->term))
                    << where << ": " << PathOf(l->node()) << " shows term \"" << l->term
                    << "\", which is not in Terms.csv";
        }
        EXPECT_GE(measured.labels, 5) << where << ": the walk found the scene's labels";
        // The scene's start applied the saved switch: with it, most labels are the full step
        // larger (the others as large as their boxes allow); without it, none is.
        if (larger)
            EXPECT_GE(measured.fullStep * 4, measured.labels * 3)
                << where << ": " << measured.fullStep << " of " << measured.labels << " labels larger";
        else EXPECT_EQ(measured.fullStep, 0) << where;
        DataManager::Unload();
    }
}

// The desktop's house-ad panels speak the player's language like the game around them: each
// text is the table's, and holds its label, for an interstitial and for a rewarded video before
// and after its countdown.
TEST_P(LabelFit, TheHouseAdPanelsSpeakTheLanguageAndHoldTheirTexts) {
    // Named copies, not a structured binding: the lambdas below capture them.
    const std::string code = std::get<0>(GetParam());
    const bool larger = std::get<1>(GetParam());
    engine::SdlFonts fonts(KESTRUNE_SOURCE_DIR);
    ASSERT_TRUE(fonts.ok());
    engine::test::Harness h;
    h.ui().SetFonts(&fonts);
    h.ui().SetTextScale(larger ? ComfortSettings::kLargerTextScale : 1.f);
    ASSERT_TRUE(
        h.localization().LoadFromFile((fs::path(KESTRUNE_SOURCE_DIR) / "Assets/Localization/Terms.csv").string()));
    ASSERT_TRUE(h.localization().SetLanguage(code));
    h.BuildScene("Ads", [](engine::Scene&) {});
    AdNetworkSettings s;
    s.fillRate = 1;
    s.initSeconds = s.loadSeconds = s.retrySeconds = 0;
    s.interstitialSeconds = s.rewardedSeconds = 0.5;
    auto network = std::make_shared<DesktopAdNetwork>(h.engine(), s, 7);
    network->Init("", {AdUnit::RewardedVideo});
    network->LoadInterstitial();
    for (int i = 0; i < 3000 && !(network->IsRewardedVideoAvailable() && network->IsInterstitialReady()); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(network->IsRewardedVideoAvailable() && network->IsInterstitialReady());
    const engine::Localization& words = h.localization();
    auto text = [&](const char* name) {
        engine::Node* n = network->panel()->node()->FindChild(name);
        engine::Text* t = n ? n->GetComponentInChildren<engine::Text>(true) : nullptr;
        return t ? t->text : std::string("(no label)");
    };
    auto fits = [&](const std::string& where) {
        Measured measured;
        for (const std::string& o : Overflows(network->panel()->node(), fonts, measured))
            ADD_FAILURE() << code << ", " << where << ": " << o;
    };

    network->ShowInterstitial();
    ASSERT_NE(network->panel(), nullptr);
    h.Step();
    EXPECT_EQ(text("Message"), words.Translate("adNewChapters"));
    fits("interstitial");
    h.Advance(0.6);
    network->panel()->CloseOnClick();
    h.Step();

    network->ShowRewardedVideo();
    ASSERT_NE(network->panel(), nullptr);
    h.Step();
    EXPECT_EQ(text("Message"), words.Translate("adWatchToTheEnd"));
    EXPECT_EQ(text("SkipButton"), words.Translate("adSkipNoReward"));
    fits("rewarded video");
    h.Advance(0.6);
    EXPECT_EQ(text("Message"), words.Translate("adRewardEarned"));
    fits("rewarded video, countdown over");
    if (code != "en") {
        EXPECT_NE(text("SkipButton"), "Skip (no reward)") << code;
    }
    network->panel()->CloseOnClick();
    h.Step();
}

// In Russian every label of both scenes, popups and all, reads in Cyrillic: a Latin word left
// in a label is an English text the builders never made a term. Names stay as they are.
TEST(LabelLanguage, NoEnglishWordIsLeftInRussian) {
    engine::test::Harness h;
    ASSERT_TRUE(
        h.localization().LoadFromFile((fs::path(KESTRUNE_SOURCE_DIR) / "Assets/Localization/Terms.csv").string()));
    ASSERT_TRUE(h.localization().SetLanguage("ru"));
    DataManager::Unload();
    SceneLoader::OnSceneLoaded = {};
    RegisterGameScenes(h.engine());
    DataManager& data = DataManager::Instance();
    data.currentLanguageCode = "ru";
    data.showedTutorial1 = data.showedTutorial2 = data.finishTutorialMap2 = true;
    // The keys' and pad buttons' names are printed on them.
    const std::vector<std::string> names{"Kestrune", "Tiles", "Lumadels", "Instagram", "Esc", "Start"};
    auto english = [&](const std::string& text) {
        std::string word;
        for (size_t i = 0; i <= text.size(); ++i) {
            const char c = i < text.size() ? text[i] : ' ';
            if (std::isalpha(static_cast<unsigned char>(c))) {
                word += c;
                continue;
            }
            if (word.size() >= 3 && std::find(names.begin(), names.end(), word) == names.end()) return true;
            word.clear();
        }
        return false;
    };
    for (const char* scene : {"Menu", "Gameplay"}) {
        ASSERT_NE(h.LoadScene(scene), nullptr) << scene;
        h.Step(30);
        for (engine::Node* root : {h.engine().activeScene()->root(), h.engine().persistentRoot()}) {
            std::vector<engine::Text*> texts;
            root->GetComponentsInChildren<engine::Text>(texts, true);
            for (engine::Text* t : texts)
                if (english(t->text)) ADD_FAILURE() << scene << ": " << PathOf(t->node()) << " \"" << t->text << "\"";
        }
    }
    DataManager::Unload();
}

std::vector<std::string> Languages() {
    GameInformation info;
    if (!CatalogueLoader::Load(KESTRUNE_SOURCE_DIR, info).ok()) return {"en"};
    return info.allLanguageCodes;
}

INSTANTIATE_TEST_SUITE_P(SizesAndLanguages, LabelFit,
                         ::testing::Combine(::testing::ValuesIn(Languages()), ::testing::Bool()),
                         [](const ::testing::TestParamInfo<Case>& i) {
                             return std::get<0>(i.param) + (std::get<1>(i.param) ? "_larger" : "");
                         });

}  // namespace
}  // namespace kestrune
