#include "engine/core/Random.h"

namespace engine {
namespace {
struct State {
    std::mt19937 gen;
    bool seeded = false;
};
State& S() {
    static State state;
    return state;
}
}  // namespace

std::mt19937& Random::Generator() {
    State& s = S();
    if (!s.seeded) SeedFromDevice();
    return s.gen;
}

void Random::Seed(std::uint32_t seed) {
    S().gen.seed(seed);
    S().seeded = true;
}

void Random::SeedFromDevice() {
    std::random_device rd;
    S().gen.seed(rd());
    S().seeded = true;
}

int Random::Range(int a, int b) {
    if (a == b) return a;
    if (b < a) {  // (b, a]
        std::uniform_int_distribution<int> d(b + 1, a);
        return d(Generator());
    }
    std::uniform_int_distribution<int> d(a, b - 1);
    return d(Generator());
}

float Random::Value() {
    // Inclusive of 1: a raw draw divided by the generator's maximum.
    auto& g = Generator();
    return static_cast<float>(static_cast<double>(g() - g.min()) / static_cast<double>(g.max() - g.min()));
}

float Random::Range(float a, float b) { return a + (b - a) * Value(); }

}  // namespace engine
