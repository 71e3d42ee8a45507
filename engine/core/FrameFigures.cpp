/*
 * Collects one time and one allocation count per frame, then works out the summary from a sorted
 * copy, so frames can still be added after a summary or line is made.
 */
#include "engine/core/FrameFigures.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace engine {

void FrameFigures::Add(double ms, std::int64_t allocations) {
    ms_.push_back(ms);
    // One negative count marks the whole run as uncounted for good, though this frame's time is
    // already stored and still enters the time figures.
    if (allocations < 0) {
        counted_ = false;
        return;
    }
    allocations_ += allocations;
    most_ = std::max(most_, allocations);
}

FrameFigures::Summary FrameFigures::Summarize() const {
    Summary s;
    s.frames = ms_.size();
    s.allocationsPerFrame = counted_ ? 0 : -1;
    // With no frames, the times stay zero; going on would read the front of an empty vector and
    // divide by zero.
    if (ms_.empty()) return s;
    std::vector<double> sorted = ms_;
    std::sort(sorted.begin(), sorted.end());
    // Nearest rank: the smallest figure that at least that share of the frames does not exceed.
    auto rank = [&](double share) {
        // For 10 frames, a share of 0.99 gives 9.9, rounded up to 10, so index 9, the slowest
        // frame; 0.5 gives index 4, the lower middle one, with no averaging.
        const auto k = static_cast<std::size_t>(std::ceil(share * static_cast<double>(sorted.size())));
        return sorted[std::clamp<std::size_t>(k, 1, sorted.size()) - 1];
    };
    s.minMs = sorted.front();
    s.medianMs = rank(0.5);
    s.p99Ms = rank(0.99);
    s.meanMs = std::accumulate(sorted.begin(), sorted.end(), 0.0) / static_cast<double>(sorted.size());
    if (counted_) {
        s.allocationsPerFrame = static_cast<double>(allocations_) / static_cast<double>(sorted.size());
        s.mostAllocations = most_;
    }
    s.cpuMsPerFrame = cpuMs_ / static_cast<double>(sorted.size());
    return s;
}

std::string FrameFigures::Line(const std::string& what) const {
    const Summary s = Summarize();
    std::string allocations = s.allocationsPerFrame < 0 ? std::string("allocations not counted")
                                                        : fmt::format("allocations {:.2f} (most {})",
                                                                      s.allocationsPerFrame, s.mostAllocations);
    return fmt::format(
        "benchmark: frames {}, ms min {:.3f} median {:.3f} p99 {:.3f} mean {:.3f}, cpu ms {:.3f}, {}, {}", s.frames,
        s.minMs, s.medianMs, s.p99Ms, s.meanMs, s.cpuMsPerFrame, allocations, what);
}

}  // namespace engine
