// The figures of a benchmark run (`kestrune --benchmark`, and the bare SDL2 replay that is its
// yardstick, which prints the same line): each counted frame's wall time and the calling
// thread's heap allocations in it, summed up at the end as one line of text that scripts read.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class FrameFigures {
public:
    struct Summary {
        std::size_t frames = 0;
        double minMs = 0, medianMs = 0, p99Ms = 0, meanMs = 0;
        double allocationsPerFrame = 0;  // mean; negative: not counted
        std::int64_t mostAllocations = 0;
        double cpuMsPerFrame = 0;  // the whole process's CPU time over the counted frames
    };

    // Room for `frames` figures, so adding them allocates nothing.
    void Reserve(std::size_t frames) { ms_.reserve(frames); }
    // `allocations` < 0: not counted in this build.
    void Add(double ms, std::int64_t allocations);
    // The process's CPU time over all counted frames.
    void SetCpuMs(double ms) { cpuMs_ = ms; }
    [[nodiscard]] std::size_t frames() const { return ms_.size(); }
    [[nodiscard]] Summary Summarize() const;

    // "benchmark: frames 600, ms min 7.91 median 8.40 p99 10.3 mean 8.52, cpu ms 9.10,
    //  allocations 0 (most 0), <what>": `what` says what was run (renderer, window, scene).
    [[nodiscard]] std::string Line(const std::string& what) const;

private:
    std::vector<double> ms_;
    std::int64_t allocations_ = 0, most_ = 0;
    bool counted_ = true;
    double cpuMs_ = 0;
};

}  // namespace engine
