#include "engine/core/Random.h"

#include <random>

namespace engine {
namespace {
constexpr std::uint64_t kMultiplier = 6364136223846793005ULL;
constexpr std::uint64_t kIncrement = 1442695040888963407ULL;

struct State {
    Rng rng;
    bool seeded = false;
};
State& S() {
    static State state;
    return state;
}
}  // namespace

void Rng::Seed(std::uint64_t seed) {
    // PCG's own seeding: step once, add the seed, step again.
    state_ = 0;
    (void)Next();
    state_ += seed;
    (void)Next();
}

std::uint32_t Rng::Next() {
    const std::uint64_t old = state_;
    state_ = old * kMultiplier + kIncrement;
    const auto xorshifted = static_cast<std::uint32_t>(((old >> 18u) ^ old) >> 27u);
    const auto rot = static_cast<std::uint32_t>(old >> 59u);
    return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

std::uint32_t Rng::Below(std::uint32_t n) {
    if (n <= 1) return 0;
    // Values below 2^32 mod n would make the low results likelier: draw again.
    const std::uint32_t threshold = (0u - n) % n;
    for (;;) {
        const std::uint32_t r = Next();
        if (r >= threshold) return r % n;
    }
}

int Rng::Range(int a, int b) {
    if (a == b) return a;
    if (b < a) {  // (b, a]
        const auto span = static_cast<std::uint32_t>(static_cast<std::int64_t>(a) - b);
        return static_cast<int>(static_cast<std::int64_t>(b) + 1 + Below(span));
    }
    const auto span = static_cast<std::uint32_t>(static_cast<std::int64_t>(b) - a);
    return static_cast<int>(static_cast<std::int64_t>(a) + Below(span));
}

float Rng::Value() {
    // Inclusive of 1: a raw draw divided by the largest raw value.
    return static_cast<float>(static_cast<double>(Next()) / 4294967295.0);
}

float Rng::Range(float a, float b) { return a + (b - a) * Value(); }

Rng& Random::Shared() {
    State& s = S();
    if (!s.seeded) SeedFromDevice();
    return s.rng;
}

void Random::Seed(std::uint32_t seed) {
    S().rng.Seed(seed);
    S().seeded = true;
}

void Random::SeedFromDevice() {
    std::random_device rd;
    S().rng.Seed((static_cast<std::uint64_t>(rd()) << 32) | rd());
    S().seeded = true;
}

int Random::Range(int a, int b) { return Shared().Range(a, b); }
float Random::Value() { return Shared().Value(); }
float Random::Range(float a, float b) { return Shared().Range(a, b); }

}  // namespace engine
