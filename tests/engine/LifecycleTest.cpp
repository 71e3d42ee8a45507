// Component lifecycle order, build scopes, activation, and destruction at the end of the frame.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/testing/Harness.h"

using namespace engine;

namespace {

// One list for all Recorders, so events of different components are kept in the order they
// happened. It points at the running test's list between SetUp and TearDown and is null otherwise.
std::vector<std::string>* gEvents = nullptr;

class Recorder : public Component {
public:
    explicit Recorder(std::string tag) : tag_(std::move(tag)) {}
    void Awake() override { Push("Awake"); }
    void OnEnable() override { Push("OnEnable"); }
    void Start() override { Push("Start"); }
    void Update() override {
        Push("Update");
        // Runs after the push, so the component's own Update is recorded before anything the
        // callback sets off.
        if (onUpdate) onUpdate(this);
    }
    void OnDisable() override { Push("OnDisable"); }
    void OnDestroy() override { Push("OnDestroy"); }
    std::function<void(Recorder*)> onUpdate;
    int field = 0;

private:
    void Push(const char* what) {
        // The fixture's members are destroyed after TearDown, so a hook that runs while the
        // Harness goes away finds null here and records nothing.
        if (gEvents) gEvents->push_back(tag_ + "." + what);
    }
    std::string tag_;
};

class LifecycleTest : public ::testing::Test {
protected:
    void SetUp() override { gEvents = &events; }
    void TearDown() override { gEvents = nullptr; }
    std::vector<std::string> events;
    // Declared after events, so it is destroyed first and the list outlives the engine that may
    // still run components.
    test::Harness h;
};

TEST_F(LifecycleTest, HooksRunInOrderAndStartPrecedesFirstUpdate) {
    h.BuildScene("S", [](Scene& s) { s.root()->AddChild("A")->AddComponent<Recorder>("a"); });
    // Awake and OnEnable have run by the time BuildScene returns, without a frame. Start waits for
    // the first Step, and the second Step does not repeat it.
    EXPECT_EQ(events, (std::vector<std::string>{"a.Awake", "a.OnEnable"}));
    h.Step(2);
    EXPECT_EQ(events, (std::vector<std::string>{"a.Awake", "a.OnEnable", "a.Start", "a.Update", "a.Update"}));
}

TEST_F(LifecycleTest, BuildScopeWakesAfterFieldsAreSet) {
    // Starts at -1 so that the failures differ: -1 means Awake never ran, 0 that it ran before
    // value was set.
    int seen = -1;
    class Reader : public Component {
    public:
        int* out = nullptr;
        int value = 0;
        void Awake() override { *out = value; }
    };
    // Components added inside the build function wake only when it has returned. If AddComponent
    // woke them itself, Awake would write through a null out.
    h.BuildScene("S", [&](Scene& s) {
        auto* r = s.root()->AddChild("R")->AddComponent<Reader>();
        r->out = &seen;
        r->value = 42;  // set after AddComponent, as scene data would be
    });
    EXPECT_EQ(seen, 42);
}

TEST_F(LifecycleTest, ComponentAddedDuringUpdateStartsNextFrameBeforeItsFirstUpdate) {
    Recorder* a = nullptr;
    h.BuildScene("S", [&](Scene& s) { a = s.root()->AddChild("A")->AddComponent<Recorder>("a"); });
    h.Step();
    events.clear();
    bool added = false;
    a->onUpdate = [&](Recorder* self) {
        // The flag keeps the second Step from adding another B, which would put more events in the
        // list.
        if (!added) {
            added = true;
            self->node()->AddChild("B")->AddComponent<Recorder>("b");
        }
    };
    h.Step();
    // Outside a build scope the new component wakes inside AddComponent, but it gets neither Start
    // nor Update in the frame that added it.
    EXPECT_EQ(events, (std::vector<std::string>{"a.Update", "b.Awake", "b.OnEnable"}));
    events.clear();
    h.Step();
    // Pending Starts run before the frame's Updates, so b.Start comes ahead of a.Update although A
    // is older.
    EXPECT_EQ(events, (std::vector<std::string>{"b.Start", "a.Update", "b.Update"}));
}

TEST_F(LifecycleTest, InactiveNodeWakesOnFirstActivation) {
    Node* n = nullptr;
    h.BuildScene("S", [&](Scene& s) {
        n = s.root()->AddChild("N");
        // Switched off before the component is added, so nothing on the node has woken when the
        // scene is finished.
        n->SetActive(false);
        n->AddComponent<Recorder>("n");
    });
    h.Step();
    EXPECT_TRUE(events.empty());
    n->SetActive(true);
    EXPECT_EQ(events, (std::vector<std::string>{"n.Awake", "n.OnEnable"}));
    n->SetActive(false);
    n->SetActive(true);
    h.Step();
    // Awake belongs to the first activation only, while OnDisable and OnEnable follow each switch.
    // Start is still owed after the off and on, and runs once in the next frame.
    EXPECT_EQ(events,
              (std::vector<std::string>{"n.Awake", "n.OnEnable", "n.OnDisable", "n.OnEnable", "n.Start", "n.Update"}));
}

TEST_F(LifecycleTest, DisabledComponentGetsNoUpdate) {
    Recorder* a = nullptr;
    h.BuildScene("S", [&](Scene& s) { a = s.root()->AddChild("A")->AddComponent<Recorder>("a"); });
    h.Step();
    a->SetEnabled(false);
    events.clear();
    h.Step(3);
    EXPECT_EQ(events, std::vector<std::string>{});
    a->SetEnabled(true);
    h.Step();
    // Enabling again repeats neither Awake nor Start, since both ran in the first Step.
    EXPECT_EQ(events, (std::vector<std::string>{"a.OnEnable", "a.Update"}));
}

TEST_F(LifecycleTest, DestroyTakesEffectAtEndOfFrameAndHandlesReadEmpty) {
    Recorder* a = nullptr;
    Recorder* b = nullptr;
    h.BuildScene("S", [&](Scene& s) {
        a = s.root()->AddChild("A")->AddComponent<Recorder>("a");
        b = s.root()->AddChild("B")->AddComponent<Recorder>("b");
    });
    h.Step();
    // Handles are taken while b is alive because they read empty once their target is gone,
    // whereas the raw pointer b would dangle after the Step.
    Handle<Node> bNode = b->node();
    Handle<Recorder> bHandle = b;
    bool stillThere = false;
    a->onUpdate = [&](Recorder*) {
        if (bNode) {
            h.engine().Destroy(bNode.get());
            stillThere = static_cast<bool>(bNode);  // destroyed only at the end of the frame
        }
    };
    events.clear();
    h.Step();
    EXPECT_TRUE(stillThere);
    EXPECT_FALSE(bNode);
    EXPECT_FALSE(bHandle);
    // B is marked by a.Update but still gets its own Update in that frame. Destruction follows at
    // the end, with OnDisable before OnDestroy.
    EXPECT_EQ(events, (std::vector<std::string>{"a.Update", "b.Update", "b.OnDisable", "b.OnDestroy"}));
}

TEST_F(LifecycleTest, DestroyingAParentTakesItsChildrenAndDestroyingTwiceIsHarmless) {
    Node* parent = nullptr;
    Recorder* driver = nullptr;
    h.BuildScene("S", [&](Scene& s) {
        // The driver sits beside P and not under it, so it is not destroyed along with the nodes
        // it destroys.
        driver = s.root()->AddChild("D")->AddComponent<Recorder>("d");
        parent = s.root()->AddChild("P");
        parent->AddComponent<Recorder>("p");
        parent->AddChild("C")->AddComponent<Recorder>("c");
    });
    Handle<Node> child = parent->FindChild("C");
    Handle<Node> p = parent;
    // Marks the parent twice and then a child that already goes with it. The counts below show
    // that each component still gets a single OnDestroy.
    driver->onUpdate = [&](Recorder*) {
        h.engine().Destroy(p.get());
        h.engine().Destroy(p.get());
        h.engine().Destroy(child.get());
    };
    h.Step();
    EXPECT_FALSE(child);
    EXPECT_FALSE(p);
    EXPECT_EQ(std::count(events.begin(), events.end(), "p.OnDestroy"), 1);
    EXPECT_EQ(std::count(events.begin(), events.end(), "c.OnDestroy"), 1);
}

TEST_F(LifecycleTest, TemplatesInstantiateUnderTheirParent) {
    Node* root = nullptr;
    h.BuildScene("S", [&](Scene& s) { root = s.root(); });
    // The function runs once per Instantiate on the new node, so the two tiles share no nodes or
    // components.
    NodeTemplate t{"Tile", [](Node& n) {
                       n.sizeDelta = {50, 60};
                       n.AddComponent<Recorder>("t");
                       n.AddChild("Icon");
                   }};
    Node* a = h.engine().Instantiate(t, root);
    Node* b = h.engine().Instantiate(t, root);
    EXPECT_EQ(a->parent(), root);
    // A new instance goes after its existing siblings, so the second tile stands directly behind
    // the first.
    EXPECT_EQ(b->GetSiblingIndex(), a->GetSiblingIndex() + 1);
    EXPECT_NE(a->FindChild("Icon"), nullptr);
    EXPECT_EQ(a->sizeDelta, (Vec2{50, 60}));
    // No Step has run, so both instances woke inside Instantiate.
    EXPECT_EQ(std::count(events.begin(), events.end(), "t.Awake"), 2);
}

TEST_F(LifecycleTest, ExceptionInUpdateIsLoggedAndTheFrameGoesOn) {
    Recorder* a = nullptr;
    Recorder* b = nullptr;
    h.BuildScene("S", [&](Scene& s) {
        a = s.root()->AddChild("A")->AddComponent<Recorder>("a");
        b = s.root()->AddChild("B")->AddComponent<Recorder>("b");
    });
    // A comes before B in the scene, so B's Updates show that the rest of the frame still runs
    // after the throw.
    a->onUpdate = [](Recorder*) { throw std::runtime_error("boom"); };
    h.Step(2);
    EXPECT_EQ(std::count(events.begin(), events.end(), "b.Update"), 2);
    EXPECT_TRUE(h.log().Contains("boom", LogLevel::Error));
}

// Not every throw is a std::exception: whatever a hook or an Update throws stops there.
TEST_F(LifecycleTest, ThrowsThatAreNotExceptionsAreLoggedAndTheFrameGoesOn) {
    Recorder* a = nullptr;
    Recorder* b = nullptr;
    h.BuildScene("S", [&](Scene& s) {
        a = s.root()->AddChild("A")->AddComponent<Recorder>("a");
        b = s.root()->AddChild("B")->AddComponent<Recorder>("b");
    });
    // An int here and a string literal in the hook below: neither would be caught by a handler for
    // std::exception alone.
    a->onUpdate = [](Recorder*) { throw 42; };
    int hook = h.engine().AddPhaseHook(FramePhase::Input, [] { throw "broken hook"; });
    h.Step(2);
    h.engine().RemovePhaseHook(hook);
    EXPECT_EQ(std::count(events.begin(), events.end(), "b.Update"), 2);
    // One message per frame: a component whose Update throws stays in the update list and is
    // called again in the next frame.
    EXPECT_EQ(h.log().Count("Update of a component on 'A' failed with an unknown exception", LogLevel::Error), 2);
    EXPECT_EQ(h.log().Count("A frame hook failed with an unknown exception", LogLevel::Error), 2);
}

}  // namespace

namespace {

TEST(PhaseHookTest, HooksMayAddAndRemoveHooksAndAFailingHookIsLogged) {
    engine::test::Harness h;
    h.BuildScene("S", [](Scene&) {});
    std::vector<std::string> calls;
    // Declared before the first hook, which captures it by reference, because the second hook's id
    // is known only after the first is registered. It is filled in before the first Step.
    int second = 0;
    int first = h.engine().AddPhaseHook(FramePhase::Tweens, [&] {
        calls.push_back("first");
        h.engine().RemovePhaseHook(second);
        h.engine().AddPhaseHook(FramePhase::Tweens, [&] { calls.push_back("added"); });
    });
    second = h.engine().AddPhaseHook(FramePhase::Tweens, [&] { calls.push_back("second"); });
    h.engine().AddPhaseHook(FramePhase::Tweens, [] { throw std::runtime_error("hook broke"); });
    h.Step();
    h.engine().RemovePhaseHook(first);
    h.Step();
    // In frame one "first" runs, removes "second" before its turn and adds a hook that does not
    // run yet. With "first" removed, frame two runs only "added". Had the new hook run in its own
    // frame, "added" would appear twice.
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "added"}));
    // The failing hook stays registered and is logged in both frames.
    EXPECT_EQ(h.log().Count("hook broke", LogLevel::Error), 2);
}

}  // namespace

namespace {

class Idle : public Component {};
class Ticking : public Component {
public:
    int ticks = 0;
    void Update() override { ++ticks; }
};
class DerivedTicking : public Ticking {};

TEST(UpdateListTest, OnlyComponentsThatDeclareUpdateAreUpdated) {
    engine::test::Harness h;
    DerivedTicking* derived = nullptr;
    h.BuildScene("S", [&](Scene& s) {
        for (int i = 0; i < 5; ++i) s.root()->AddChild("Idle")->AddComponent<Idle>();
        s.root()->AddChild("T")->AddComponent<Ticking>();
        derived = s.root()->AddChild("D")->AddComponent<DerivedTicking>();
    });
    // Seven components are in the scene, but the five Idle ones inherit only the base Update and
    // stay out of the list.
    EXPECT_EQ(h.engine().updatingComponentCount(), 2u);
    h.Step(3);
    EXPECT_EQ(derived->ticks, 3);  // an Update inherited from a base between it and Component counts
}

}  // namespace
