#include "engine/core/Random.h"

namespace eng {

namespace {
std::mt19937_64& engineRef() {
    static std::mt19937_64 gen(1);
    return gen;
}
}  // namespace

void Random::seed(std::uint64_t s) {
    seed_ = s;
    engineRef().seed(s);
}

std::uint64_t Random::currentSeed() { return seed_; }

int Random::range(int min, int max) {
    if (max <= min) return min;
    // Explicit arithmetic instead of uniform_int_distribution: its output is not
    // the same across standard libraries, and a seed must replay the same battle.
    std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - min);
    return min + static_cast<int>(engineRef()() % span);
}

float Random::range(float min, float max) {
    return min + (max - min) * value();
}

float Random::value() {
    // 24 random bits give every float in [0, 1] on an even grid, both ends included.
    return static_cast<float>(engineRef()() >> 40) / static_cast<float>((1u << 24) - 1);
}

std::mt19937_64& Random::generator() { return engineRef(); }

}  // namespace eng
