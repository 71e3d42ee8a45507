// Update plus drawing of a full nine-layer board (700 sprites) at 540 x 960:
//   BM_BoardFrame_EngineSoftware  engine frame (input, layout, updates) + the software renderer
//   BM_BoardFrame_EngineSdl       engine frame + SdlRenderDevice on SDL's software renderer
//   BM_BoardFrame_BareSdl         the same 700 sprites drawn by a bare SDL2 loop, no engine
//   BM_BoardFrame_SideBySide      the three alternately in one run, with the ratios as counters
//   BM_BoardFrame_UpdateAllocations  heap allocations of the engine frame alone (no drawing)
// See bench/README.md, "UI and rendering".
#include <benchmark/benchmark.h>

#include "engine/testing/AllocationCounter.h"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <new>

#include "bench/UiBoard.h"
#include "engine/backends/sdl/BareSdlSprites.h"
#include "engine/backends/sdl/SdlOffscreen.h"
#include "engine/backends/sdl/SdlRenderDevice.h"
#include "engine/testing/Harness.h"
#include "engine/ui/Camera.h"
#include "engine/ui/SoftwareRenderDevice.h"

namespace {

constexpr int kW = 540, kH = 960;

struct Board {
    engine::test::Harness h;
    std::shared_ptr<engine::Picture> tile = bench::MakeTilePicture();
    std::vector<engine::Node*> tiles;
    engine::SoftwareRenderDevice software;
    engine::SdlOffscreen offscreen{kW, kH};
    std::unique_ptr<engine::BareSdlSprites> bare;

    Board() {
        h.camera().SetScreenSize(kW, kH);
        h.BuildScene("Board", [this](engine::Scene& s) { tiles = bench::BuildBoard(s, tile); });
        h.Step(2);
        bare = std::make_unique<engine::BareSdlSprites>(offscreen.renderer(), *tile,
                                                        bench::ScreenRects(tiles, h.camera()));
    }
    void EngineSoftware() {
        h.Step();
        h.ui().Render(software);
    }
    void EngineSdl() {
        h.Step();
        h.ui().Render(offscreen.device());
        offscreen.Flush();
    }
    void BareSdl() { bare->DrawFrame(); }
};

Board& TheBoard() {
    static Board board;  // built on first use, inside a benchmark, never at start-up
    return board;
}

void BM_BoardFrame_EngineSoftware(benchmark::State& state) {
    Board& b = TheBoard();
    for (auto _ : state) b.EngineSoftware();
    state.counters["sprites"] = static_cast<double>(b.software.spritesDrawn());
}
BENCHMARK(BM_BoardFrame_EngineSoftware)->Unit(benchmark::kMillisecond);

void BM_BoardFrame_EngineSdl(benchmark::State& state) {
    Board& b = TheBoard();
    for (auto _ : state) b.EngineSdl();
}
BENCHMARK(BM_BoardFrame_EngineSdl)->Unit(benchmark::kMillisecond);

void BM_BoardFrame_BareSdl(benchmark::State& state) {
    Board& b = TheBoard();
    for (auto _ : state) b.BareSdl();
}
BENCHMARK(BM_BoardFrame_BareSdl)->Unit(benchmark::kMillisecond);

// Alternating the three keeps them under the same machine load; the ratios are the result.
void BM_BoardFrame_SideBySide(benchmark::State& state) {
    Board& b = TheBoard();
    using Clock = std::chrono::steady_clock;
    double soft = 0, sdl = 0, bare = 0;
    std::int64_t n = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        b.EngineSoftware();
        auto t1 = Clock::now();
        b.EngineSdl();
        auto t2 = Clock::now();
        b.BareSdl();
        auto t3 = Clock::now();
        soft += std::chrono::duration<double, std::milli>(t1 - t0).count();
        sdl += std::chrono::duration<double, std::milli>(t2 - t1).count();
        bare += std::chrono::duration<double, std::milli>(t3 - t2).count();
        ++n;
    }
    state.counters["engine_software_ms"] = soft / static_cast<double>(n);
    state.counters["engine_sdl_ms"] = sdl / static_cast<double>(n);
    state.counters["bare_sdl_ms"] = bare / static_cast<double>(n);
    state.counters["ratio_software"] = soft / bare;
    state.counters["ratio_sdl"] = sdl / bare;
}
BENCHMARK(BM_BoardFrame_SideBySide)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The engine frame (input, updates, layout of the nine grids) once it has run: nothing to allocate.
void BM_BoardFrame_UpdateAllocations(benchmark::State& state) {
    Board& b = TheBoard();
    b.h.Step(3);
    std::int64_t before = engine::test::AllocationCount(), frames = 0;
    for (auto _ : state) {
        b.h.Step();
        ++frames;
    }
    state.counters["allocations_per_frame"] =
        static_cast<double>(engine::test::AllocationCount() - before) / static_cast<double>(frames);
}
BENCHMARK(BM_BoardFrame_UpdateAllocations)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
