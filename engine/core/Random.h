// The one shared random generator. Unseeded (seeded from the device) in the game; tests seed it.
#pragma once

#include <cstdint>
#include <random>

namespace engine {

class Random {
public:
    // Integer in [a, b): b is never returned, and a == b gives a.
    // With b < a the range is (b, a], as the designers' tools expect of a reversed range.
    [[nodiscard]] static int Range(int a, int b);
    // Real number in [a, b]: both ends can come out.
    [[nodiscard]] static float Range(float a, float b);
    // Real number in [0, 1].
    [[nodiscard]] static float Value();
    static void Seed(std::uint32_t seed);
    static void SeedFromDevice();
    // The generator itself, for std::shuffle and the like.
    static std::mt19937& Generator();
};

}  // namespace engine
