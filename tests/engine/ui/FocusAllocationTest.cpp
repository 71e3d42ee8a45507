// The keys' focus allocates nothing from frame to frame once warm: not while its ring shows and
// is drawn, not when arrows move it (each move looks for the choices anew), not while it waits
// for a choice to come back (it looks again every tenth of a second). Counted by the allocation
// counter this program links.
#include <gtest/gtest.h>

#include "engine/core/SmallBlocks.h"
#include "engine/testing/AllocationCounter.h"
#include "engine/testing/Harness.h"
#include "engine/ui/FocusNavigator.h"
#include "engine/ui/RenderDevice.h"
#include "engine/ui/UiRenderer.h"
#include "tests/engine/ui/UiTestScene.h"

namespace engine::test {
namespace {

TEST(FocusAllocations, ShowingMovingAndWaitingAllocateNothingOnceWarm) {
    // The focus holds handles, whose shared anchors come from the small-block pool.
    if (!SmallBlocks::pooled()) GTEST_SKIP() << "this build gives every node, component and anchor to the sanitizer";
    Harness h;
    int clicks = 0;
    Node* board = nullptr;
    h.BuildScene("T", [&](Scene& s) {
        board = s.root()->AddChild("Board");
        board->StretchToParent();
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 6; ++x)
                AddButton(board, "Tile", {-375.f + 150 * x, 300.f - 150 * y}, {120, 120}, &clicks);
    });
    NullRenderDevice device;
    auto frames = [&](int n) {
        for (int i = 0; i < n; ++i) {
            h.Step();
            UiRenderer::Render(h.engine(), h.camera(), h.ui().fonts(), device, Color::Black());
        }
    };
    auto round = [&] {
        for (Key k : {Key::RightArrow, Key::DownArrow, Key::LeftArrow, Key::UpArrow}) h.TapKey(k);
        h.PressKey(Key::RightArrow);  // held: repeats
        frames(40);
        h.ReleaseKey(Key::RightArrow);
        board->SetActive(false);  // nothing to choose: the focus waits and looks again
        frames(20);
        board->SetActive(true);
        frames(20);
    };
    h.TapKey(Key::RightArrow);
    round();  // warm: the lists have their room
    ASSERT_TRUE(h.ui().focus().showing());
    const std::int64_t before = AllocationCount();
    round();
    EXPECT_EQ(AllocationCount() - before, 0);
    EXPECT_TRUE(h.ui().focus().showing());
    EXPECT_EQ(clicks, 0);
}

}  // namespace
}  // namespace engine::test
