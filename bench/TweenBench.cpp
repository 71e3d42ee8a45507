// Per-frame cost of running tweens: 1,000 at once of each kind (plain values, node properties,
// design-space moves under a parent, paths, tweens inside sequences), the cost of a tween's whole
// life (made, run, completed, released), and the heap traffic of a frame full of running tweens
// (counted by replacing the global operator new).
#include <benchmark/benchmark.h>

#include "engine/testing/AllocationCounter.h"

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include "engine/testing/Harness.h"
#include "engine/tween/NodeTween.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenManager.h"

namespace {

using namespace engine;

constexpr double kDt = 1.0 / 60;

void PerTween(benchmark::State& state, int tweens) {
    state.counters["ns_per_tween"] = benchmark::Counter(static_cast<double>(state.iterations()) * tweens,
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Runs frames of `h` while the tweens made by `make` run, reporting the time per tween.
template <typename Make>
void RunFrames(benchmark::State& state, Make make) {
    const int n = static_cast<int>(state.range(0));
    test::Harness h;
    Node* root = nullptr;
    h.BuildScene("B", [&](Scene& s) { root = s.root()->AddChild("Root"); });
    TweenManager::Of(h.engine()).Reserve(static_cast<size_t>(n));
    make(h, root, n);
    h.Step(2);  // every tween started
    for (auto _ : state) h.engine().RunFrame(kDt);
    PerTween(state, n);
}

void BM_FloatTweens(benchmark::State& state) {
    std::vector<float> values;
    RunFrames(state, [&](test::Harness&, Node* root, int n) {
        values.assign(static_cast<size_t>(n), 0.f);
        for (float& v : values)
            Tween::To(
                root, [&v] { return v; }, [&v](float x) { v = x; }, 1.f, 1.f)
                .SetLoops(-1, LoopType::Yoyo);
    });
}
BENCHMARK(BM_FloatTweens)->Arg(1000);

void BM_AnchoredMoves(benchmark::State& state) {
    RunFrames(state, [](test::Harness&, Node* root, int n) {
        for (int i = 0; i < n; ++i)
            NodeTween::MoveAnchored(root->AddChild("N"), {100, 50}, 0.7f).SetLoops(-1, LoopType::Yoyo);
    });
}
BENCHMARK(BM_AnchoredMoves)->Arg(1000);

void BM_DesignSpaceMoves(benchmark::State& state) {
    RunFrames(state, [](test::Harness&, Node* root, int n) {
        root->anchoredPosition = {40, -30};
        root->localScale = {1.125f, 1.125f};
        Node* layer = root->AddChild("Layer");
        for (int i = 0; i < n; ++i) NodeTween::Move(layer->AddChild("Tile"), {300, 200}, 0.4f).SetLoops(-1);
    });
}
BENCHMARK(BM_DesignSpaceMoves)->Arg(1000);

void BM_PathTweens(benchmark::State& state) {
    RunFrames(state, [](test::Harness&, Node* root, int n) {
        for (int i = 0; i < n; ++i)
            NodeTween::Path(root->AddChild("Icon"), {{0, 0}, {-50, 0}, {80, 300}, {100, 600}}, 1.f)
                .SetEase(Ease::InQuad)
                .SetLoops(-1);
    });
}
BENCHMARK(BM_PathTweens)->Arg(1000);

// 250 sequences of four long tweens each: 1,000 tweens driven through their sequences.
void BM_TweensInSequences(benchmark::State& state) {
    RunFrames(state, [](test::Harness&, Node* root, int n) {
        for (int i = 0; i < n / 4; ++i) {
            Node* icon = root->AddChild("Icon");
            Sequence seq = Sequence::Create(icon);
            seq.Append(NodeTween::ScaleY(icon, 2, 5000))
                .Join(NodeTween::ScaleX(icon, 2, 5000))
                .Join(NodeTween::Rotate(icon, 90, 5000))
                .Insert(0.01f, NodeTween::MoveAnchored(icon, {10, 10}, 5000));
        }
    });
}
BENCHMARK(BM_TweensInSequences)->Arg(1000);

// A tween's whole life: 100 node tweens made, run to their end in one frame and released.
void BM_TweenLifeCycle(benchmark::State& state) {
    test::Harness h;
    Node* root = nullptr;
    h.BuildScene("B", [&](Scene& s) { root = s.root()->AddChild("Root"); });
    TweenManager::Of(h.engine()).Reserve(256);
    for (auto _ : state) {
        for (int i = 0; i < 100; ++i) NodeTween::ScaleY(root, 1.f, 0.f);
        h.engine().RunFrame(kDt);
    }
    PerTween(state, 100);
}
BENCHMARK(BM_TweenLifeCycle);

void BM_FrameAllocations(benchmark::State& state) {
    test::Harness h;
    Node* root = nullptr;
    h.BuildScene("B", [&](Scene& s) { root = s.root()->AddChild("Root"); });
    for (int i = 0; i < 1000; ++i) NodeTween::MoveAnchored(root->AddChild("N"), {100, 50}, 0.7f).SetLoops(-1);
    h.Step(3);
    long long before = engine::test::AllocationCount();
    long long frames = 0;
    for (auto _ : state) {
        h.engine().RunFrame(kDt);
        ++frames;
    }
    state.counters["allocations_per_frame"] =
        static_cast<double>(engine::test::AllocationCount() - before) / static_cast<double>(frames ? frames : 1);
}
BENCHMARK(BM_FrameAllocations);

}  // namespace

BENCHMARK_MAIN();
