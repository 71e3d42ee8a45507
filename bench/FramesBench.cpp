// The game's frames as a player's machine runs them: `kestrune --benchmark` (a real window,
// every frame drawn and presented, no vsync, no sleep) on the largest level's play scene, beside
// bare_sdl_replay, a bare SDL2 program making exactly the SDL calls that run recorded
// (`--record-sdl`: the same textures, modes, hints and window), frame for frame:
//   BM_Frames_SideBySide/software  SDL's software renderer (SDL_RENDER_DRIVER=software)
//   BM_Frames_SideBySide/opengl    SDL's OpenGL renderer (Mesa's llvmpipe under Xvfb, 4 threads)
//   BM_Frames_SideBySide/software_moving, /opengl_moving
//                                  the same while the board is tapped (`--benchmark-taps`: the
//                                  careful bot's tile every 12 frames; tiles flying, triples
//                                  clearing, the combo bar, the score changing); the replay
//                                  replays those moving frames' calls (it makes every texture
//                                  before its first frame, where the game makes a new text's
//                                  texture in the frame that first shows it)
// One recording run, then pairs of runs alternately (the order swapped every pair). Each run
// prints its median frame time, CPU time and main-thread allocations a frame; the counters are
// the medians over the pairs and the smallest and median ratio of the pairs. The scene is still
// after its entrance (the game's clock advances 1/60 s a frame, so every run draws the same
// frames). Needs an X display: DISPLAY, else an Xvfb of its own. See bench/README.md.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "PlayerRecords.h"

namespace {

namespace fs = std::filesystem;
constexpr int kFrames = 330;  // 30 of warm-up, 300 counted

struct Figures {
    bool ok = false;
    double medianMs = 0, p99Ms = 0, cpuMs = 0, allocations = 0;
};

Figures Parse(const bench::RunResult& r) {
    static const std::regex line(
        R"(benchmark: frames (\d+), ms min ([\d.]+) median ([\d.]+) p99 ([\d.]+) mean ([\d.]+), cpu ms ([\d.]+), allocations ([\d.]+))");
    Figures f;
    std::smatch m;
    if (!r.ok || !std::regex_search(r.output, m, line)) return f;
    f.ok = std::stoi(m[1]) > 0;
    f.medianMs = std::stod(m[3]);
    f.p99Ms = std::stod(m[4]);
    f.cpuMs = std::stod(m[6]);
    f.allocations = std::stod(m[7]);
    return f;
}

void BM_Frames_SideBySide(benchmark::State& state, const char* driver, bool moving) {
    if (bench::DisplayName().empty()) {
        state.SkipWithError("no X display (set DISPLAY or install Xvfb)");
        return;
    }
    const fs::path dir = fs::temp_directory_path() / ("kestrune-bench-frames-" + std::to_string(getpid()));
    const fs::path trace = dir / (std::string(driver) + (moving ? "-moving" : "") + ".sdltrace");
    const bench::LevelPlace largest = bench::LargestLevel(KESTRUNE_SOURCE_DIR);
    // Mesa's llvmpipe draws on as many threads as there are cores; on a machine shared with other
    // builds four threads make the OpenGL figures much less noisy (the same for both programs).
    std::vector<std::string> env = {std::string("SDL_RENDER_DRIVER=") + driver};
    if (std::string(driver) == "opengl") env.push_back("LP_NUM_THREADS=4");
    auto game = [&](bool record) {
        // The record is written afresh: a run saves its own (the window's place) at its end.
        bench::WriteReturningPlayer(dir / "data", KESTRUNE_SOURCE_DIR, true, largest);
        bench::Run run{KESTRUNE_EXE,
                       {"--benchmark", "--frames", std::to_string(kFrames), "--scene", "Gameplay", "--window",
                        "540x960", "--seed", "1", "--data-dir", (dir / "data").string()},
                       env,
                       true};
        if (record) run.args.insert(run.args.end(), {"--record-sdl", trace.string()});
        if (moving) run.args.push_back("--benchmark-taps");
        return Parse(bench::RunProgram(run, false));
    };
    auto bare = [&] { return Parse(bench::RunProgram({BARE_SDL_REPLAY_EXE, {trace.string()}, env, true}, false)); };

    if (!game(true).ok || !fs::exists(trace)) {
        state.SkipWithError("the recording run failed");
        fs::remove_all(dir);
        return;
    }
    std::vector<double> gameMs, bareMs, ratios, cpuRatios, gameP99, bareP99, gameAlloc, bareAlloc;
    int n = 0;
    for (auto _ : state) {
        const auto [g, b] = bench::RunPair(
            n++, [&] { return game(false); }, bare);
        if (!g.ok || !b.ok) {
            state.SkipWithError("a run failed");
            break;
        }
        gameMs.push_back(g.medianMs), bareMs.push_back(b.medianMs);
        gameP99.push_back(g.p99Ms), bareP99.push_back(b.p99Ms);
        gameAlloc.push_back(g.allocations), bareAlloc.push_back(b.allocations);
        ratios.push_back(g.medianMs / b.medianMs);
        cpuRatios.push_back(g.cpuMs / b.cpuMs);
    }
    fs::remove_all(dir);
    if (ratios.empty()) return;
    state.counters["game_ms"] = bench::Median(gameMs);
    state.counters["bare_ms"] = bench::Median(bareMs);
    state.counters["game_p99_ms"] = bench::Median(gameP99);
    state.counters["bare_p99_ms"] = bench::Median(bareP99);
    state.counters["ratio"] = bench::Median(ratios);
    state.counters["ratio_min"] = *std::min_element(ratios.begin(), ratios.end());
    state.counters["ratio_max"] = *std::max_element(ratios.begin(), ratios.end());
    state.counters["cpu_ratio"] = bench::Median(cpuRatios);
    // Main-thread allocations a frame: the game's minus the bare replay's are the game's own.
    state.counters["game_allocations"] = bench::Median(gameAlloc);
    state.counters["bare_allocations"] = bench::Median(bareAlloc);
    state.counters["tiles"] = largest.tiles;
}
BENCHMARK_CAPTURE(BM_Frames_SideBySide, software, "software", false)->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Frames_SideBySide, opengl, "opengl", false)->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Frames_SideBySide, software_moving, "software", true)
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Frames_SideBySide, opengl_moving, "opengl", true)->Iterations(10)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
