// The program's cold start to its first presented frame, and its peak memory, beside a bare SDL2
// program that opens the same window and presents one frame:
//   BM_Startup_Kestrune   kestrune --frames 1 (window, fonts, audio, placeholder scene, one frame)
//   BM_Startup_BareSdl    bare_sdl_window (window, renderer, one cleared frame)
//   BM_Startup_SideBySide both alternately in one run (the order swapped every pair), with the
//                         median ratios of time to the first frame, time to exit and peak memory:
//                         a new player (an empty data folder every run) and, `_ReturningPlayer`,
//                         a player past the tutorial with every chapter open
// Each run is a fresh process, timed from spawn to the byte it writes on $KESTRUNE_FIRST_FRAME_FD
// after its first present, and from spawn to its exit (quitting, saving and teardown included);
// peak memory is the child's maxrss over the whole run.
// Needs an X display: uses $DISPLAY, else starts its own Xvfb. See bench/README.md.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "PlayerRecords.h"

namespace {

namespace fs = std::filesystem;

struct Sample {
    double ms = 0;      // spawn to the first presented frame
    double exitMs = 0;  // spawn to the end of the process
    double maxRssMb = 0;
    bool ok = false;
};

Sample RunOnce(const std::string& exe, std::vector<std::string> args) {
    bench::RunResult r = bench::RunProgram({exe, std::move(args), {}, false}, true);
    return {r.firstMs, r.exitMs, r.maxRssMb, r.ok};
}

// A folder of our own under the temporary folder, emptied.
fs::path FreshDir(const std::string& name) {
    fs::path dir = fs::temp_directory_path() / (name + "-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

// A new player: an empty data folder every run (a run leaves a record behind, which would make
// the next one a returning player).
Sample Kestrune() {
    const fs::path dir = FreshDir("kestrune-bench-startup");
    Sample s = RunOnce(KESTRUNE_EXE, {"--frames", "1", "--data-dir", dir.string(), "--seed", "1"});
    fs::remove_all(dir);
    return s;
}

// A player past the tutorial with every chapter open: the first frame is the menu with its
// chapter page and art (a new player's is the dark screen of the fade to the tutorial). Their
// folder is the one a run of the game left: the record is written once, the game run once on it
// (untimed), and that folder (settings with the window's place and the counters, the analytics
// files, the cache) copied afresh before every timed run. A folder holding only the record
// would make every run save what a real returning player's run finds already there.
Sample KestruneReturning() {
    struct Left {
        fs::path dir = FreshDir("kestrune-bench-startup-returning-left");
        Left() {
            bench::WriteReturningPlayer(dir, KESTRUNE_SOURCE_DIR, true, {0, 3, 0});
            (void)RunOnce(KESTRUNE_EXE, {"--frames", "1", "--data-dir", dir.string(), "--seed", "1"});
        }
        ~Left() { fs::remove_all(dir); }
    };
    static const Left left;
    const fs::path dir = FreshDir("kestrune-bench-startup-returning");
    fs::copy(left.dir, dir, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    Sample s = RunOnce(KESTRUNE_EXE, {"--frames", "1", "--data-dir", dir.string(), "--seed", "1"});
    fs::remove_all(dir);
    return s;
}

Sample Bare() { return RunOnce(BARE_SDL_EXE, {}); }

template <Sample (*Run)()>
void BM_Startup(benchmark::State& state) {
    if (bench::DisplayName().empty()) {
        state.SkipWithError("no X display (set DISPLAY or install Xvfb)");
        return;
    }
    double rss = 0;
    for (auto _ : state) {
        Sample s = Run();
        if (!s.ok) {
            state.SkipWithError("the program failed");
            return;
        }
        state.SetIterationTime(s.ms / 1000.0);
        rss = std::max(rss, s.maxRssMb);
    }
    state.counters["peak_rss_mb"] = rss;
}
BENCHMARK(BM_Startup<Kestrune>)
    ->Name("BM_Startup_Kestrune")
    ->UseManualTime()
    ->Iterations(15)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Startup<Bare>)->Name("BM_Startup_BareSdl")->UseManualTime()->Iterations(15)->Unit(benchmark::kMillisecond);

template <Sample (*Kestrune)()>
void BM_Startup_SideBySide(benchmark::State& state) {
    if (bench::DisplayName().empty()) {
        state.SkipWithError("no X display (set DISPLAY or install Xvfb)");
        return;
    }
    std::vector<double> kFirst, bFirst, kExit, bExit, firstRatio, exitRatio;
    double krss = 0, brss = 0;
    int n = 0;
    for (auto _ : state) {
        const auto [k, b] = bench::RunPair(n++, Kestrune, Bare);
        if (!k.ok || !b.ok) {
            state.SkipWithError("a program failed");
            return;
        }
        kFirst.push_back(k.ms), bFirst.push_back(b.ms), kExit.push_back(k.exitMs), bExit.push_back(b.exitMs);
        firstRatio.push_back(k.ms / b.ms);
        exitRatio.push_back(k.exitMs / b.exitMs);
        krss = std::max(krss, k.maxRssMb);
        brss = std::max(brss, b.maxRssMb);
        state.SetIterationTime((k.exitMs + b.exitMs) / 1000.0);
    }
    state.counters["kestrune_first_ms"] = bench::Median(kFirst);
    state.counters["bare_first_ms"] = bench::Median(bFirst);
    state.counters["ratio_first"] = bench::Median(firstRatio);
    state.counters["kestrune_exit_ms"] = bench::Median(kExit);
    state.counters["bare_exit_ms"] = bench::Median(bExit);
    state.counters["ratio_exit"] = bench::Median(exitRatio);
    state.counters["kestrune_rss_mb"] = krss;
    state.counters["bare_rss_mb"] = brss;
    state.counters["ratio_rss"] = krss / brss;
}
BENCHMARK(BM_Startup_SideBySide<Kestrune>)
    ->Name("BM_Startup_SideBySide")
    ->UseManualTime()
    ->Iterations(20)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Startup_SideBySide<KestruneReturning>)
    ->Name("BM_Startup_SideBySide_ReturningPlayer")
    ->UseManualTime()
    ->Iterations(20)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
