// Scenes by name, immediate and background loads, the persistent root, finding objects and the
// persistent singleton rule.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/PersistentSingleton.h"
#include "engine/testing/Harness.h"

using namespace engine;

namespace {

// Loads scenes by name into a harness engine and checks which objects are gone, kept or found
// afterwards. Scene A holds a Marker and B does not, so going from A to B shows what a change of
// scene removes. Service claims the singleton place as it wakes, while Marker makes no claim and
// has to be found by searching. The last test uses a harness of its own to check rectangles.
class Marker : public Component {};

class Service : public Component {
public:
    void Awake() override { isInstance = PersistentSingleton<Service>::Claim(this, hide); }
    bool hide = false;
    bool isInstance = false;
};

class SceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        h.engine().RegisterScene("A", [](Scene& s) { s.root()->AddChild("InA")->AddComponent<Marker>(); });
        h.engine().RegisterScene("B", [](Scene& s) { s.root()->AddChild("InB"); });
    }
    test::Harness h;
};

TEST_F(SceneTest, ImmediateLoadReplacesTheSceneAndUnknownNamesAreRefused) {
    ASSERT_TRUE(h.engine().LoadScene("A"));
    EXPECT_NE(h.engine().FindObjectOfType<Marker>(), nullptr);
    // A handle turns false once its object is destroyed; a plain pointer could not be tested after
    // the load of B.
    Handle<Marker> m = h.engine().FindObjectOfType<Marker>();
    ASSERT_TRUE(h.engine().LoadScene("B"));
    EXPECT_EQ(h.engine().activeScene()->name(), "B");
    EXPECT_FALSE(m);
    EXPECT_FALSE(h.engine().LoadScene("Nope"));
    EXPECT_TRUE(h.log().Contains("Nope", LogLevel::Error));
    EXPECT_EQ(h.engine().activeScene()->name(), "B");
}

TEST_F(SceneTest, BackgroundLoadCompletesInALaterFrameAndReportsDone) {
    h.engine().LoadScene("A");
    auto op = h.engine().LoadSceneAsync("B");
    EXPECT_FALSE(op->isDone);
    EXPECT_EQ(h.engine().activeScene()->name(), "A");
    h.Step();
    EXPECT_TRUE(op->isDone);
    EXPECT_EQ(h.engine().activeScene()->name(), "B");
    EXPECT_TRUE(h.engine().LoadSceneAsync("Nope")->isDone);  // never leaves a waiter hanging
}

TEST_F(SceneTest, PersistentObjectsSurviveSceneChanges) {
    h.engine().LoadScene("A");
    Node* keep = h.engine().activeScene()->root()->AddChild("Keep");
    Node* inner = keep->AddChild("Inner");
    h.engine().DontDestroyOnLoad(inner);  // moves the top-most ancestor
    h.engine().LoadScene("B");
    Handle<Node> k = keep;
    EXPECT_TRUE(k);
    // Only Keep was moved under the persistent root; Inner counts as persistent through its
    // ancestor.
    EXPECT_TRUE(h.engine().IsPersistent(inner));
    EXPECT_EQ(keep->parent(), h.engine().persistentRoot());
}

TEST_F(SceneTest, FindObjectOfTypeSkipsInactiveUnlessAsked) {
    h.engine().LoadScene("A");
    h.engine().FindObjectOfType<Marker>()->node()->SetActive(false);
    EXPECT_EQ(h.engine().FindObjectOfType<Marker>(), nullptr);
    EXPECT_NE(h.engine().FindObjectOfType<Marker>(true), nullptr);
}

TEST_F(SceneTest, FirstSingletonWinsLaterCopiesDestroyThemselves) {
    h.engine().RegisterScene("WithService", [](Scene& s) {
        auto* svc = s.root()->AddChild("Service")->AddComponent<Service>();
        // Set after AddComponent and still in time for Awake, which the activeSelf check below
        // relies on.
        svc->hide = true;
    });
    h.engine().LoadScene("WithService");
    Service* first = PersistentSingleton<Service>::Instance();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->isInstance);
    EXPECT_FALSE(first->node()->activeSelf());  // hidden on claiming, as some services are
    EXPECT_TRUE(h.engine().IsPersistent(first->node()));

    h.engine().LoadScene("WithService");  // its copy wakes and goes
    // Gives the copy's destruction a frame to be carried out before the objects are counted.
    h.Step();
    EXPECT_EQ(PersistentSingleton<Service>::Instance(), first);
    // The surviving instance is hidden, so the search has to include inactive objects to count it.
    EXPECT_EQ(h.engine().FindObjectsOfType<Service>(true).size(), 1u);
}

TEST_F(SceneTest, InstanceSearchesTheScenesWhenNoneIsKnown) {
    h.engine().RegisterScene("Plain", [](Scene& s) { s.root()->AddChild("M")->AddComponent<Marker>(); });
    h.engine().LoadScene("Plain");
    Marker* m = PersistentSingleton<Marker>::Instance();
    ASSERT_NE(m, nullptr);
    EXPECT_TRUE(h.engine().IsPersistent(m->node()));
    // Drops the remembered Marker, whose node belongs to this test's engine, so that later lookups
    // do not start from it.
    PersistentSingleton<Marker>::Forget();
}

TEST(SceneRectTest, AnchorsPivotsAndPositions) {
    test::Harness h;
    Node* panel = nullptr;
    Node* child = nullptr;
    h.BuildScene("R", [&](Scene& s) {
        panel = s.root()->AddChild("Panel");
        panel->sizeDelta = {400, 200};
        panel->anchoredPosition = {100, 50};
        child = panel->AddChild("Corner");
        child->anchorMin = child->anchorMax = {1, 1};  // top right of the panel
        child->pivot = {1, 1};
        child->sizeDelta = {40, 20};
    });
    EXPECT_EQ(panel->position(), (Vec2{100, 50}));
    // The panel's centre is (100, 50) and its half size (200, 100), so its top right corner is
    // (300, 150).
    EXPECT_EQ(child->position(), (Vec2{300, 150}));
    Rect r = child->WorldRect();
    // With pivot (1, 1) the child extends left and down from that corner: 300 - 40 = 260, 150 - 20
    // = 130.
    EXPECT_EQ(r, (Rect{260, 130, 40, 20}));
    child->StretchToParent();
    EXPECT_EQ(child->RectSize(), (Vec2{400, 200}));
    panel->localScale = {2, 2};
    // Doubled about (100, 50), the panel is 800 by 400 and starts at 100 - 400 = -300, 50 - 200 =
    // -150.
    EXPECT_EQ(child->WorldRect(), (Rect{-300, -150, 800, 400}));
    // Takes a world position, so the parent's offset and its scale of 2 have to be undone for it
    // to read back as given.
    child->SetPosition({0, 0});
    EXPECT_EQ(child->position(), (Vec2{0, 0}));
}

}  // namespace
