// The program's cold start to its first presented frame, and its peak memory, beside a bare SDL2
// program that opens the same window and presents one frame:
//   BM_Startup_Kestrune   kestrune --frames 1 (window, fonts, audio, placeholder scene, one frame)
//   BM_Startup_BareSdl    bare_sdl_window (window, renderer, one cleared frame)
//   BM_Startup_SideBySide both alternately in one run (the order swapped every pair), with the
//                         median ratios of time to the first frame, time to exit and peak memory
// Each run is a fresh process, timed from spawn to the byte it writes on $KESTRUNE_FIRST_FRAME_FD
// after its first present, and from spawn to its exit (quitting, saving and teardown included);
// peak memory is the child's maxrss over the whole run.
// Needs an X display: uses $DISPLAY, else starts its own Xvfb. See bench/README.md.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

struct Sample {
    double ms = 0;      // spawn to the first presented frame
    double exitMs = 0;  // spawn to the end of the process
    double maxRssMb = 0;
    bool ok = false;
};

class Display {
public:
    Display() {
        if (const char* d = std::getenv("DISPLAY"); d && *d) {
            name_ = d;
            return;
        }
        int fds[2];
        if (pipe(fds) != 0) return;
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_adddup2(&fa, fds[1], 3);
        posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
        char* argv[] = {
            const_cast<char*>("Xvfb"),      const_cast<char*>("-displayfd"), const_cast<char*>("3"),
            const_cast<char*>("-screen"),   const_cast<char*>("0"),          const_cast<char*>("1024x1024x24"),
            const_cast<char*>("-nolisten"), const_cast<char*>("tcp"),        nullptr};
        bool spawned = posix_spawnp(&xvfb_, "Xvfb", &fa, nullptr, argv, environ) == 0;
        posix_spawn_file_actions_destroy(&fa);
        close(fds[1]);
        std::string number;
        pollfd p{fds[0], POLLIN, 0};
        while (spawned && number.find('\n') == std::string::npos && poll(&p, 1, 10000) > 0) {
            char buf[16];
            ssize_t n = read(fds[0], buf, sizeof buf);
            if (n <= 0) break;
            number.append(buf, static_cast<size_t>(n));
        }
        close(fds[0]);
        if (!number.empty()) name_ = ":" + std::to_string(std::stoi(number));
    }
    ~Display() {
        if (xvfb_ > 0) {
            kill(xvfb_, SIGTERM);
            waitpid(xvfb_, nullptr, 0);
        }
    }
    [[nodiscard]] const std::string& name() const { return name_; }

private:
    std::string name_;
    pid_t xvfb_ = -1;
};

Display& TheDisplay() {
    static Display d;  // started on first use, stopped at exit
    return d;
}

Sample RunOnce(const std::string& exe, std::vector<std::string> args) {
    Sample s;
    int fds[2];
    if (pipe(fds) != 0) return s;
    std::vector<std::string> envs = {"DISPLAY=" + TheDisplay().name(),
                                     "KESTRUNE_FIRST_FRAME_FD=" + std::to_string(fds[1])};
    for (char** e = environ; *e; ++e) {
        std::string v(*e);
        if (v.rfind("DISPLAY=", 0) != 0 && v.rfind("KESTRUNE_FIRST_FRAME_FD=", 0) != 0) envs.push_back(v);
    }
    std::vector<char*> envp, argv;
    for (auto& e : envs) envp.push_back(e.data());
    envp.push_back(nullptr);
    args.insert(args.begin(), exe);
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    auto t0 = std::chrono::steady_clock::now();
    pid_t pid = -1;
    int rc = posix_spawn(&pid, exe.c_str(), &fa, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&fa);
    close(fds[1]);
    if (rc != 0) {
        close(fds[0]);
        return s;
    }
    char byte = 0;
    bool presented = read(fds[0], &byte, 1) == 1;
    s.ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    close(fds[0]);
    int status = 0;
    rusage ru{};
    wait4(pid, &status, 0, &ru);
    s.exitMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    s.maxRssMb = static_cast<double>(ru.ru_maxrss) / 1024.0;
    s.ok = presented && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return s;
}

std::string DataDir() { return (std::filesystem::temp_directory_path() / "kestrune-bench-startup").string(); }

Sample Kestrune() { return RunOnce(KESTRUNE_EXE, {"--frames", "1", "--data-dir", DataDir(), "--seed", "1"}); }

// A player past the tutorial: the first frame is the menu with its chapter page and art (a new
// player's is the dark screen of the fade to the tutorial). The saved record is written afresh
// before every run.
Sample KestruneReturning() {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "kestrune-bench-startup-returning";
    std::filesystem::create_directories(dir);
    // The record is a JSON text stored as the string value "Data" of the settings file.
    std::string record = R"({"firstTime":false,"currentLanguageCode":"en","chapterPlaying":0,"levelPlaying":3,)"
                         R"("showedTutorial1":true,"showedTutorial2":true,"finishTutorialMap2":true,"chapterDatas":[)";
    for (int c = 0; c < 7; ++c)
        record += (c ? "," : "") + std::string(R"({"id":)") + std::to_string(c) +
                  (c == 0 ? R"(,"unlocked":true,"unlockedLevel":3,"clearLevel":2})"
                          : R"(,"unlocked":false,"unlockedLevel":-1,"clearLevel":-1})");
    record += "]}";
    std::string quoted;
    for (char ch : record) quoted += ch == '"' ? std::string("\\\"") : std::string(1, ch);
    std::ofstream(dir / "settings.json") << R"({"Data": ")" << quoted << R"("})";
    return RunOnce(KESTRUNE_EXE, {"--frames", "1", "--data-dir", dir.string(), "--seed", "1"});
}

Sample Bare() { return RunOnce(BARE_SDL_EXE, {}); }

template <Sample (*Run)()>
void BM_Startup(benchmark::State& state) {
    if (TheDisplay().name().empty()) {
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

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

template <Sample (*Kestrune)()>
void BM_Startup_SideBySide(benchmark::State& state) {
    if (TheDisplay().name().empty()) {
        state.SkipWithError("no X display (set DISPLAY or install Xvfb)");
        return;
    }
    std::vector<double> kFirst, bFirst, kExit, bExit, firstRatio, exitRatio;
    double krss = 0, brss = 0;
    int n = 0;
    for (auto _ : state) {
        Sample k, b;
        if (n++ % 2 == 0) k = Kestrune(), b = Bare();
        else b = Bare(), k = Kestrune();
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
    state.counters["kestrune_first_ms"] = Median(kFirst);
    state.counters["bare_first_ms"] = Median(bFirst);
    state.counters["ratio_first"] = Median(firstRatio);
    state.counters["kestrune_exit_ms"] = Median(kExit);
    state.counters["bare_exit_ms"] = Median(bExit);
    state.counters["ratio_exit"] = Median(exitRatio);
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
