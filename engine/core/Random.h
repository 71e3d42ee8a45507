// Random numbers. `Rng` is a small generator a caller owns (each rules model, each simulated game
// has its own); `Random` is the one shared generator of the running game, unseeded (seeded from
// the device) in the game and seeded by tests and tools.
//
// The integer range and the shuffle are our own algorithms on top of a 32-bit generator (PCG32,
// XSH-RR), not the standard library's distributions, whose results differ between libraries:
// a seed deals the same board with any compiler and standard library.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace engine {

class Rng {
public:
    Rng() : Rng(0) {}
    explicit Rng(std::uint64_t seed) { Seed(seed); }

    void Seed(std::uint64_t seed);
    // The next raw 32-bit value (PCG32, XSH-RR).
    std::uint32_t Next() {
        const std::uint64_t old = state_;
        state_ = old * 6364136223846793005ULL + 1442695040888963407ULL;
        const auto xorshifted = static_cast<std::uint32_t>(((old >> 18u) ^ old) >> 27u);
        const auto rot = static_cast<std::uint32_t>(old >> 59u);
        return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
    }
    // Integer in [0, n) for n >= 1 without bias (rejection of the short last block); 0 for n <= 1.
    std::uint32_t Below(std::uint32_t n) {
        if (n <= 1) return 0;
        // Values below 2^32 mod n would make the low results likelier: draw again. The deal
        // asks the same range many times in a row, so the last threshold is kept.
        if (n != lastBound_) {
            lastBound_ = n;
            lastThreshold_ = (0u - n) % n;
        }
        for (;;) {
            const std::uint32_t r = Next();
            if (r >= lastThreshold_) return r % n;
        }
    }
    // Integer in [a, b): b is never returned, and a == b gives a.
    // With b < a the range is (b, a], as the designers' tools expect of a reversed range.
    [[nodiscard]] int Range(int a, int b) {
        if (a == b) return a;
        if (b < a) {  // (b, a]
            const auto span = static_cast<std::uint32_t>(static_cast<std::int64_t>(a) - b);
            return static_cast<int>(static_cast<std::int64_t>(b) + 1 + Below(span));
        }
        const auto span = static_cast<std::uint32_t>(static_cast<std::int64_t>(b) - a);
        return static_cast<int>(static_cast<std::int64_t>(a) + Below(span));
    }
    // Real number in [a, b]: both ends can come out.
    [[nodiscard]] float Range(float a, float b);
    // Real number in [0, 1].
    [[nodiscard]] float Value();
    // Fisher-Yates from the back, with Below for each step.
    template <typename T>
    void Shuffle(std::vector<T>& items) {
        for (std::size_t i = items.size(); i > 1; --i) {
            const std::size_t j = Below(static_cast<std::uint32_t>(i));
            std::swap(items[i - 1], items[j]);
        }
    }

private:
    std::uint64_t state_ = 0;
    std::uint32_t lastBound_ = 0, lastThreshold_ = 0;  // Below's last range (a cache, not state)
};

class Random {
public:
    [[nodiscard]] static int Range(int a, int b);
    [[nodiscard]] static float Range(float a, float b);
    [[nodiscard]] static float Value();
    static void Seed(std::uint32_t seed);
    static void SeedFromDevice();
    // The shared generator itself (seeded from the device on first use unless seeded before).
    static Rng& Shared();
};

}  // namespace engine
