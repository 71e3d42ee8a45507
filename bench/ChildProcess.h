// Programs run by the benchmarks that time whole processes (start-up, the frame benchmark): each
// run is a fresh process on an X display (DISPLAY, else an Xvfb of our own, started on first use
// and stopped at exit), timed from spawn to the byte it writes on $KESTRUNE_FIRST_FRAME_FD after
// its first present and to its exit, with its peak memory and, when asked, its standard output.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace bench {

struct Run {
    std::string exe;
    std::vector<std::string> args;
    std::vector<std::string> env;  // NAME=value, added to (and replacing) ours
    bool captureOutput = false;    // else standard output goes to /dev/null
    bool onDisplay = true;         // DISPLAY set (an Xvfb of our own started when there is none)
};

struct RunResult {
    bool ok = false;         // exited with 0 (and presented, where it was asked to report it)
    bool presented = false;  // wrote its first-frame byte
    double firstMs = 0;      // spawn to the first presented frame
    double exitMs = 0;       // spawn to the end of the process
    double maxRssMb = 0;     // its peak memory (ours at the spawn being the floor)
    std::string output;
};

// The display the programs run on; empty when there is none (no DISPLAY, no Xvfb).
[[nodiscard]] const std::string& DisplayName();

// Runs the program to its end. `waitForFrame`: it is handed the first-frame pipe, and a run
// that never writes on it is not ok.
[[nodiscard]] RunResult RunProgram(const Run& run, bool waitForFrame);

[[nodiscard]] double Median(std::vector<double> v);

// One pair of a side-by-side benchmark: `ours` and `yardstick` each run once, the first of the
// pair taking turns (pair 0 ours first, pair 1 the yardstick first, ...), so a change in the
// machine's load between the two falls on both alike. Returns {ours, yardstick}.
template <typename Ours, typename Yardstick>
[[nodiscard]] auto RunPair(int pair, Ours&& ours, Yardstick&& yardstick) {
    if (pair % 2 == 0) {
        auto a = ours();
        auto b = yardstick();
        return std::pair{std::move(a), std::move(b)};
    }
    auto b = yardstick();
    auto a = ours();
    return std::pair{std::move(a), std::move(b)};
}

}  // namespace bench
