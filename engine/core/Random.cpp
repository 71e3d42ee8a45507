#include "engine/core/Random.h"

#include <random>

namespace engine {
namespace {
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
