// Routines: every wait, nesting, cancellation with the owner, exceptions, delayed calls.
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/testing/Harness.h"

using namespace engine;

namespace {

// Runs coroutines on a component inside a test harness and checks on which frame each one resumes.
// The fixture builds a scene with one Owner, and the tests start the routines below on it.
// StartRoutine runs a body to its first wait at once; after that only h.Step or h.Advance moves it
// on. The bodies report through pointers to a Trace or a counter held by the test, so these must
// outlive the routine.
class Owner : public Component {};

struct Trace {
    std::vector<std::pair<std::string, std::int64_t>> marks;
    void Mark(const std::string& m) { marks.emplace_back(m, Engine::Current().time().frameCount); }
};

Routine Waits(Trace* t) {
    t->Mark("begin");
    co_await NextFrame();
    t->Mark("next");
    co_await WaitSeconds(0.5);
    t->Mark("game");
    co_await WaitSecondsRealtime(0.25);
    t->Mark("real");
}

Routine Child(Trace* t, int* counter) {
    t->Mark("child-begin");
    // Captures the pointer, not the number, so each check sees what the test has written since.
    co_await WaitUntil([counter] { return *counter >= 3; });
    t->Mark("child-end");
}

Routine Parent(Trace* t, int* counter) {
    t->Mark("parent-begin");
    co_await Child(t, counter);
    t->Mark("parent-after");
}

Routine Forever(int* ticks) {
    for (;;) {
        // Counts before waiting, so the total is one ahead of the frames stepped: 1 at the start,
        // 4 after three steps.
        ++*ticks;
        co_await NextFrame();
    }
}

Routine Throws(Trace* t) {
    t->Mark("before");
    co_await NextFrame();
    throw std::runtime_error("routine exploded");
}

Routine CatchesChild(Trace* t) {
    try {
        // The child throws a frame after it was started, so the exception has to cross a
        // suspension to surface at this co_await.
        co_await Throws(t);
    } catch (const std::exception& e) {
        t->Mark(std::string("caught ") + e.what());
    }
}

class RoutineTest : public ::testing::Test {
protected:
    void SetUp() override {
        h.BuildScene("S", [this](Scene& s) { owner = s.root()->AddChild("Owner")->AddComponent<Owner>(); });
    }
    test::Harness h;
    Owner* owner = nullptr;
    Trace trace;
};

TEST_F(RoutineTest, EveryWaitResumesOnItsFrame) {
    h.Step();  // frame 1
    owner->StartRoutine(Waits(&trace));
    ASSERT_EQ(trace.marks.size(), 1u);  // runs to its first wait at once
    EXPECT_EQ(trace.marks[0].second, 1);
    h.Step();  // frame 2
    EXPECT_EQ(trace.marks.at(1), (std::pair<std::string, std::int64_t>{"next", 2}));
    // At 1/60 s a frame, 29 steps reach frame 31, about 0.483 s into the wait: one frame short.
    h.Step(29);  // 2 + 30 frames = 0.5 s later
    EXPECT_EQ(trace.marks.size(), 2u);
    h.Step();
    EXPECT_EQ(trace.marks.at(2), (std::pair<std::string, std::int64_t>{"game", 32}));
    h.Step(15);
    EXPECT_EQ(trace.marks.at(3), (std::pair<std::string, std::int64_t>{"real", 47}));
}

TEST_F(RoutineTest, GameTimeStopsAtTimeScaleZeroButRealTimeGoesOn) {
    h.engine().SetTimeScale(0);
    Trace game, real;
    struct L {
        static Routine G(Trace* t) {
            co_await WaitSeconds(0.1);
            t->Mark("g");
        }
        static Routine R(Trace* t) {
            co_await WaitSecondsRealtime(0.1);
            t->Mark("r");
        }
    };
    owner->StartRoutine(L::G(&game));
    owner->StartRoutine(L::R(&real));
    // A second is ten times either wait, but at scale 0 the game clock gains nothing from it.
    h.Advance(1.0);
    EXPECT_TRUE(game.marks.empty());
    EXPECT_EQ(real.marks.size(), 1u);
    h.engine().SetTimeScale(1);
    // The frozen wait was held, not dropped: it still ends once game time moves again.
    h.Advance(0.2);
    EXPECT_EQ(game.marks.size(), 1u);
}

TEST_F(RoutineTest, AwaitedChildRunsToItsEndThenParentGoesOnInTheSameFrame) {
    int counter = 0;
    owner->StartRoutine(Parent(&trace, &counter));
    EXPECT_EQ(trace.marks.size(), 2u);  // parent-begin, child-begin
    h.Step(5);
    EXPECT_EQ(trace.marks.size(), 2u);
    // Changed between frames, so nothing happens until the next Step evaluates the condition.
    counter = 3;
    h.Step();
    ASSERT_EQ(trace.marks.size(), 4u);
    EXPECT_EQ(trace.marks[2].first, "child-end");
    EXPECT_EQ(trace.marks[3].first, "parent-after");
    EXPECT_EQ(trace.marks[2].second, trace.marks[3].second);
}

TEST_F(RoutineTest, StopsWithoutResumingWhenOwnerIsDisabledOrDestroyed) {
    int ticks = 0;
    owner->StartRoutine(Forever(&ticks));
    h.Step(3);
    EXPECT_EQ(ticks, 4);
    owner->SetEnabled(false);
    h.Step(3);
    EXPECT_EQ(ticks, 4);
    owner->SetEnabled(true);  // re-enabling does not bring a stopped routine back
    h.Step(3);
    EXPECT_EQ(ticks, 4);

    owner->StartRoutine(Forever(&ticks));
    EXPECT_EQ(ticks, 5);
    owner->node()->SetActive(false);
    h.Step(2);
    EXPECT_EQ(ticks, 5);
    owner->node()->SetActive(true);
    owner->StartRoutine(Forever(&ticks));
    h.engine().Destroy(owner->node());
    h.Step(3);
    // Destroyed before another frame came, so the last routine added only its first tick: 5 + 1.
    EXPECT_EQ(ticks, 6);
    EXPECT_EQ(h.engine().runningRoutineCount(), 0u);
}

TEST_F(RoutineTest, StopRoutineEndsOnlyThatRoutine) {
    int a = 0, b = 0;
    RoutineId ra = owner->StartRoutine(Forever(&a));
    owner->StartRoutine(Forever(&b));
    owner->StopRoutine(ra);
    h.Step(2);
    // a has only the tick from its start; b has that one and two more from the steps.
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 3);
}

TEST_F(RoutineTest, ExceptionIsLoggedAndCanBeCaughtByTheAwaitingRoutine) {
    owner->StartRoutine(Throws(&trace));
    h.Step(2);
    EXPECT_TRUE(h.log().Contains("routine exploded", LogLevel::Error));
    EXPECT_TRUE(h.log().Contains("Owner"));

    Trace caught;
    // The first half logged the same text, which would make the EXPECT_FALSE below fail.
    h.log().Clear();
    owner->StartRoutine(CatchesChild(&caught));
    h.Step(2);
    ASSERT_EQ(caught.marks.size(), 2u);
    EXPECT_EQ(caught.marks[1].first, "caught routine exploded");
    EXPECT_FALSE(h.log().Contains("routine exploded", LogLevel::Error));
}

TEST_F(RoutineTest, DelayedCallRunsOnceAfterGameTimeAndDiesWithItsOwner) {
    int calls = 0;
    owner->Invoke(0.5f, [&] { ++calls; });
    h.Advance(0.45);
    EXPECT_EQ(calls, 0);
    h.Advance(0.1);
    EXPECT_EQ(calls, 1);
    h.Advance(1);
    EXPECT_EQ(calls, 1);

    owner->Invoke(0.2f, [&] { ++calls; });
    h.engine().Destroy(owner->node());
    h.Advance(1);
    EXPECT_EQ(calls, 1);
}

TEST_F(RoutineTest, RoutineOnInactiveOwnerDoesNotStart) {
    int ticks = 0;
    owner->node()->SetActive(false);
    // Zero is the id returned when nothing was started; not even the part before the first wait
    // has run.
    EXPECT_EQ(owner->StartRoutine(Forever(&ticks)), 0u);
    EXPECT_EQ(ticks, 0);
}

}  // namespace
