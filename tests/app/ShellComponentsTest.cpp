// The small pieces of the shell: the safe area on tall and ordinary screens, duration texts,
// the busy overlay, the sound and effect scene components, the native bridge off iOS.
#include <gtest/gtest.h>

#include <algorithm>

#include "app/AutoPlayBGM.h"
#include "app/BundleVersionBindings.h"
#include "app/CanvasIphoneXSupport.h"
#include "app/CanvasScaler.h"
#include "app/CreateEffectOnTouch.h"
#include "app/LoadingCanvas.h"
#include "app/PlaySoundOnStart.h"
#include "app/PlaySoundOnTouchDown.h"
#include "app/Utilities.h"
#include "engine/ui/Button.h"
#include "engine/ui/Camera.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "tests/app/AppTestFixture.h"

namespace kestrune::test {
namespace {

// Exercises small shell components by building throwaway scenes, stepping frames and reading the
// outcome from nodes, the harness's audio record and the log. The safe-area test runs once per
// SafeAreaCase, which pairs a screen size and platform with the scaler match and the insets
// expected from them. Time formatting and the native bridge need no scene and are called directly.
struct SafeAreaCase {
    const char* name;
    int width, height;
    bool iOS;
    float match;
    bool insets;
};

class SafeArea : public AppTest, public ::testing::WithParamInterface<SafeAreaCase> {};

TEST_P(SafeArea, MatchesWidthOnTallScreensAndInsetsOnlyOnIOS) {
    const SafeAreaCase& c = GetParam();
    // Screen, safe area and platform have to be set before the scene is built, because the
    // scaler's match is already checked right after the build, before any further step.
    h.camera().SetScreenSize(c.width, c.height);
    // A notch at the top and a home bar at the bottom.
    const engine::Rect safe{0, 100, static_cast<float>(c.width), static_cast<float>(c.height) - 100 - 130};
    h.camera().SetSafeArea(safe);
    h.device().isIOS = c.iOS;
    CanvasScaler* scaler = nullptr;
    engine::Node* panel = nullptr;
    h.BuildScene("T", [&](engine::Scene& s) {
        engine::Node* canvas = s.root()->AddChild("Canvas");
        canvas->StretchToParent();
        scaler = canvas->AddComponent<CanvasScaler>();
        // Starts at 0.5, which no case expects, so a result of 0 or 1 must have been written by
        // the support component.
        scaler->matchWidthOrHeight = 0.5f;
        panel = canvas->AddChild("Safe");
        // A recognisable size: finding it unchanged after the build shows that the panel has not
        // been stretched yet.
        panel->sizeDelta = {300, 300};
        auto* support = canvas->AddComponent<CanvasIphoneXSupport>();
        support->canvasScaler = scaler;
        support->panelSafeArea = panel;
    });
    EXPECT_FLOAT_EQ(scaler->matchWidthOrHeight, c.match);
    EXPECT_EQ(panel->sizeDelta, (engine::Vec2{300, 300}));  // the panel waits a frame
    h.Step(2);
    EXPECT_EQ(panel->anchorMin, (engine::Vec2{0, 0}));
    EXPECT_EQ(panel->anchorMax, (engine::Vec2{1, 1}));
    const float ph = panel->ParentSize().y;
    if (c.insets) {
        // The safe rectangle is scaled from screen pixels to the parent's height. On the 2340 high
        // screen it runs from 100 to 2210, so the bottom offset is ph * 100 / 2340 and the top one
        // ph * 2210 / 2340 - ph, that is -ph * 130 / 2340.
        EXPECT_FLOAT_EQ(panel->offsetMin().y, ph * safe.yMin() / static_cast<float>(c.height));
        EXPECT_FLOAT_EQ(panel->offsetMax().y, ph * safe.yMax() / static_cast<float>(c.height) - ph);
    } else {
        EXPECT_FLOAT_EQ(panel->offsetMin().y, 0.f);
        EXPECT_FLOAT_EQ(panel->offsetMax().y, 0.f);
    }
    EXPECT_FLOAT_EQ(panel->offsetMin().x, 0.f);
    EXPECT_FLOAT_EQ(panel->offsetMax().x, 0.f);
}

// Width over height decides the match: 1080 / 2340 is about 0.46 and gives 0, 1080 / 1920 is
// 0.5625 and gives 1. 1400 / 2500 is exactly 0.56 and still counts as ordinary. Insets need both a
// tall screen and iOS.
INSTANTIATE_TEST_SUITE_P(Screens, SafeArea,
                         ::testing::Values(SafeAreaCase{"Tall046iOS", 1080, 2340, true, 0.f, true},
                                           SafeAreaCase{"Tall046Android", 1080, 2340, false, 0.f, false},
                                           SafeAreaCase{"Phone05625iOS", 1080, 1920, true, 1.f, false},
                                           SafeAreaCase{"Exactly056iOS", 1400, 2500, true, 1.f, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FormatTimeText, WritesOnlyTheNonZeroParts) {
    // 3725 is 3600 + 2 * 60 + 5. Hours are not carried into days, so 90061 gives 25h, and zero or
    // a negative duration gives an empty text.
    const std::pair<long long, const char*> cases[] = {
        {3725, "1h2m5s"}, {60, "1m"},         {0, ""},  {3600, "1h"}, {59, "59s"}, {3601, "1h1s"},
        {7260, "2h1m"},   {90061, "25h1m1s"}, {-5, ""},
    };
    for (const auto& [seconds, text] : cases) EXPECT_EQ(Utilities::FormatTime(seconds), text) << seconds;

    engine::Text label;
    label.text = "old";
    Utilities::FormatTimeText(&label, 125);
    EXPECT_EQ(label.text, "2m5s");
    Utilities::FormatTimeText(nullptr, 125);  // no label: nothing to write
}

TEST_F(AppTest, LoadingCanvasShowsHidesAndWarnsWhenMissing) {
    // With no overlay in the scene the lookup returns null and logs a warning rather than creating
    // one.
    h.BuildScene("Empty", [](engine::Scene&) {});
    EXPECT_EQ(LoadingCanvas::Instance(), nullptr);
    EXPECT_TRUE(h.log().Contains("LoadingCanvas not found", engine::LogLevel::Warning));

    h.BuildScene("WithOverlay", [](engine::Scene& s) { s.root()->AddChild("Loading")->AddComponent<LoadingCanvas>(); });
    LoadingCanvas* overlay = LoadingCanvas::Instance();
    ASSERT_NE(overlay, nullptr);
    // A new overlay starts hidden, until Show is called.
    EXPECT_FALSE(overlay->IsShowing());
    overlay->Show();
    EXPECT_TRUE(overlay->IsShowing());
    overlay->Hide();
    EXPECT_FALSE(overlay->IsShowing());
}

TEST_F(AppTest, SoundComponentsAndTheTouchEffect) {
    engine::Button* button = nullptr;
    h.BuildScene("T", [&](engine::Scene& s) {
        engine::Node* b = s.root()->AddChild("Button");
        b->sizeDelta = {300, 150};
        b->anchoredPosition = {0, -500};
        b->AddComponent<engine::Image>();
        button = b->AddComponent<engine::Button>();
        auto* touch = b->AddComponent<PlaySoundOnTouchDown>();
        touch->clip = "click";
        touch->GetButtonOnThisObject();
        s.root()->AddChild("Start")->AddComponent<PlaySoundOnStart>()->audioID = "whoosh";
        s.root()->AddChild("Silent")->AddComponent<PlaySoundOnStart>();
        s.root()->AddChild("Music")->AddComponent<AutoPlayBGM>();
        auto* effects = s.root()->AddChild("Effects")->AddComponent<CreateEffectOnTouch>();
        // The template turns the node by 45 degrees so that the check for 0 at the end proves the
        // rotation is reset on the spawned effect.
        effects->effectClick = {"Sparkle", [](engine::Node& n) { n.localRotation = 45; }};
    });
    h.Step();
    auto& played = h.audio().played;
    EXPECT_EQ(std::count(played.begin(), played.end(), "whoosh"), 1);
    // The size covers every sound so far: "Silent" has no audioID and adds no entry, and the music
    // is counted apart in playlistStarts.
    EXPECT_EQ(played.size(), 1u);  // an empty id plays nothing
    EXPECT_EQ(h.audio().playlistStarts, 1);

    h.Tap(button->node());
    EXPECT_EQ(std::count(played.begin(), played.end(), "click"), 1);
    // A disabled button keeps its click count at 1, yet the press still spawns an effect, which
    // the total below includes.
    button->SetInteractable(false);
    h.Tap(button->node());
    EXPECT_EQ(std::count(played.begin(), played.end(), "click"), 1);

    // One effect per press, where the pointer went down, unrotated.
    h.Tap(engine::Vec2{120, 340});
    std::vector<engine::Node*> sparkles;
    for (auto& child : h.engine().activeScene()->root()->children())
        if (child->name() == "Sparkle") sparkles.push_back(child.get());
    // Three presses: the enabled button, the disabled button and the free point. The last child
    // found belongs to the last press, so back() is the one to compare with (120, 340).
    ASSERT_EQ(sparkles.size(), 3u);
    EXPECT_NEAR(sparkles.back()->position().x, 120, 0.5);
    EXPECT_NEAR(sparkles.back()->position().y, 340, 0.5);
    EXPECT_FLOAT_EQ(sparkles.back()->localRotation, 0.f);
}

TEST(BundleVersionBindings, DoNothingOffIOS) {
    EXPECT_EQ(BundleVersionBindings::GetIOSVersion(), 0.f);
    EXPECT_FALSE(BundleVersionBindings::isIOS103AndLater());
    EXPECT_EQ(BundleVersionBindings::GetVersionInfo(), "");
    // These two return nothing to check; the test only requires that calling them off iOS comes
    // back normally.
    BundleVersionBindings::SetBadgeCount(3);
    BundleVersionBindings::DisplayStoreReview();
}

}  // namespace
}  // namespace kestrune::test
