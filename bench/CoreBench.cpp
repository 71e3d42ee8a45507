// Engine core per-frame costs: updating components, waiting routines, and the heap traffic of an
// idle frame (counted by replacing the global operator new).
#include <benchmark/benchmark.h>

#include "engine/testing/AllocationCounter.h"

#include <atomic>
#include <cstdlib>
#include <new>

#include "engine/core/Engine.h"
#include "engine/testing/Harness.h"

namespace {

using namespace engine;

class Spinner : public Component {
public:
    void Update() override { node()->localRotation += 1.f; }
};

engine::Routine Waiting() {
    // At 1/60 s a frame the wait lasts about 60,000 frames, so nearly every timed frame finds the
    // routine suspended. The loop then waits again, so the routine never finishes and the number
    // of waiters holds.
    for (;;) co_await engine::WaitSeconds(1000.0);
}

class Waiter : public Component {
public:
    void Start() override { StartRoutine(Waiting()); }
};

void BM_UpdatingComponents(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    engine::test::Harness h;
    h.BuildScene("B", [n](Scene& s) {
        for (int i = 0; i < n; ++i) s.root()->AddChild("N")->AddComponent<Spinner>();
    });
    // Run before timing starts, so that the new scene's first-frame work stays out of the figure.
    h.Step(2);
    for (auto _ : state) h.engine().RunFrame(1.0 / 60);
    // The rate divides the updates by the elapsed time and the inversion turns that into seconds
    // per update: 1,000 frames of 2,000 components in 0.01 s give 5e-9, which is 5 ns.
    state.counters["ns_per_component"] = benchmark::Counter(static_cast<double>(state.iterations()) * n,
                                                            benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_UpdatingComponents)->Arg(2000);

void BM_WaitingRoutines(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    engine::test::Harness h;
    h.BuildScene("B", [n](Scene& s) {
        for (int i = 0; i < n; ++i) s.root()->AddChild("W")->AddComponent<Waiter>();
    });
    h.Step(2);
    for (auto _ : state) h.engine().RunFrame(1.0 / 60);
    state.counters["ns_per_routine"] = benchmark::Counter(static_cast<double>(state.iterations()) * n,
                                                          benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_WaitingRoutines)->Arg(1000);

void BM_IdleFrameAllocations(benchmark::State& state) {
    engine::test::Harness h;
    h.BuildScene("B", [](Scene& s) {
        for (int i = 0; i < 500; ++i) s.root()->AddChild("N")->AddComponent<Spinner>();
        for (int i = 0; i < 500; ++i) s.root()->AddChild("W")->AddComponent<Waiter>();
    });
    h.Step(3);
    // Read after the scene is built and has run three frames, so only allocations made from here
    // on count. The counter is never reset, hence the difference below.
    long long before = engine::test::AllocationCount();
    long long frames = 0;
    for (auto _ : state) {
        h.engine().RunFrame(1.0 / 60);
        ++frames;
    }
    // An average over the timed frames: 3 allocations in 1,000 frames show as 0.003, so even a
    // rare one keeps the figure above zero.
    state.counters["allocations_per_frame"] =
        static_cast<double>(engine::test::AllocationCount() - before) / static_cast<double>(frames);
}
BENCHMARK(BM_IdleFrameAllocations);

}  // namespace

BENCHMARK_MAIN();
