#pragma once
// The run's one random generator. Seeded once (--seed); the same seed and the
// same input give the same battle. Integer ranges are [min, max), float ranges [min, max].
#include <cstdint>
#include <random>

namespace eng {

class Random {
public:
    static void seed(std::uint64_t s);
    [[nodiscard]] static std::uint64_t currentSeed();
    // An integer in [min, max); returns min when max <= min.
    [[nodiscard]] static int range(int min, int max);
    // A float in [min, max].
    [[nodiscard]] static float range(float min, float max);
    // A float in [0, 1].
    [[nodiscard]] static float value();
    // The generator itself, for std::shuffle and distributions.
    [[nodiscard]] static std::mt19937_64& generator();

private:
    static inline std::uint64_t seed_ = 1;
};

}  // namespace eng
