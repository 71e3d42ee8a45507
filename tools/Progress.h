// Progress of a long tool command on standard error: "simulate: 1,200/5,000 (24 %) 310/s, 0:12
// left", redrawn in place at most ten times a second, and only when standard error is a
// terminal, so piped output and --json stay clean. Step may be called from many threads.
//
//   tools::Progress progress("simulate", runs);
//   for (...) { ...; progress.Step(); }
//   progress.Done();   // or let it go out of scope: the line is cleared either way
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string>

namespace tools {

class Progress {
public:
    // Shown when `out` is a terminal (and $KESTRUNE_PROGRESS is not "0"), or when `force` is set.
    Progress(std::string label, std::int64_t total, std::FILE* out = stderr, bool force = false);
    ~Progress();
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;

    void Step(std::int64_t n = 1);
    // Clears the line; nothing is drawn after it.
    void Done();

    [[nodiscard]] bool shown() const { return shown_; }
    [[nodiscard]] std::int64_t done() const { return done_.load(std::memory_order_relaxed); }

    // The line for `done` of `total` after `seconds` (no terminal codes): for the tests.
    [[nodiscard]] static std::string Line(const std::string& label, std::int64_t done, std::int64_t total,
                                          double seconds);

private:
    void Draw();

    std::string label_;
    std::int64_t total_;
    std::FILE* out_;
    bool shown_;
    bool finished_ = false;
    std::atomic<std::int64_t> done_{0};
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
    std::atomic<std::int64_t> nextDrawNs_{0};
    std::mutex drawing_;
};

}  // namespace tools
