// Easing curves: values at known points, worked out by hand from each curve's
// textbook definition, and the shape every curve promises.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/tween/Ease.h"

using namespace eng;

namespace {
// Kept by hand: a curve added to Ease is not checked for its end points until it is listed here
// too.
constexpr Ease kAll[] = {
    Ease::Linear,    Ease::InQuad,    Ease::OutQuad,    Ease::InOutQuad,    Ease::InCubic,    Ease::OutCubic,
    Ease::InOutCubic, Ease::InQuart,  Ease::OutQuart,   Ease::InOutQuart,   Ease::InQuint,    Ease::OutQuint,
    Ease::InOutQuint, Ease::InSine,   Ease::OutSine,    Ease::InOutSine,    Ease::InExpo,     Ease::OutExpo,
    Ease::InOutExpo,  Ease::InCirc,   Ease::OutCirc,    Ease::InOutCirc,    Ease::InBack,     Ease::OutBack,
    Ease::InOutBack,  Ease::InElastic, Ease::OutElastic, Ease::InOutElastic, Ease::InBounce,  Ease::OutBounce,
    Ease::InOutBounce,
};
}  // namespace

TEST(Ease, ValuesAtKnownPoints) {
    struct Case {
        Ease ease;
        float t, expected;
    };
    // The second halves are worked from the far end: InOutQuad at 0.75 is 1 - 2 * 0.25^2 = 0.875.
    // The Back values are negative or above 1 because those curves leave the range on purpose.
    const Case cases[] = {
        {Ease::Linear, 0.3f, 0.3f},
        {Ease::InQuad, 0.5f, 0.25f},
        {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::OutQuad, 0.25f, 0.4375f},  // 1 - 0.75^2
        {Ease::InOutQuad, 0.25f, 0.125f},
        {Ease::InOutQuad, 0.75f, 0.875f},
        {Ease::InCubic, 0.5f, 0.125f},
        {Ease::OutCubic, 0.5f, 0.875f},
        {Ease::InOutCubic, 0.25f, 0.0625f},  // 4 t^3
        {Ease::InQuart, 0.5f, 0.0625f},
        {Ease::OutQuint, 0.5f, 0.96875f},
        {Ease::InSine, 0.5f, 1.0f - std::sqrt(0.5f)},
        {Ease::OutSine, 0.5f, std::sqrt(0.5f)},
        {Ease::InOutSine, 0.5f, 0.5f},
        {Ease::InExpo, 0.5f, 0.03125f},  // 2^-5
        {Ease::OutExpo, 0.5f, 0.96875f},
        {Ease::InOutExpo, 0.25f, 0.015625f},  // 2^-5 / 2
        {Ease::InCirc, 0.6f, 0.2f},           // 1 - sqrt(1 - 0.36)
        {Ease::OutCirc, 0.4f, 0.8f},          // sqrt(1 - 0.36)
        {Ease::InBack, 0.5f, -0.0876975f},    // 2.70158/8 - 1.70158/4
        {Ease::OutBack, 0.5f, 1.0876975f},
        {Ease::OutElastic, 0.5f, 1.015625f},  // 1 + 2^-5 sin(pi/6)
        {Ease::InElastic, 0.5f, -0.015625f},
        {Ease::OutBounce, 0.5f, 0.765625f},  // on the second arc: 7.5625 (0.5 - 1.5/2.75)^2 + 0.75
        {Ease::OutBounce, 0.2f, 0.3025f},    // on the first arc: 7.5625 * 0.04
        {Ease::InBounce, 0.5f, 0.234375f},
        {Ease::InOutBounce, 0.25f, 0.1171875f},  // InBounce(0.5) / 2
    };
    for (const auto& c : cases)
        EXPECT_NEAR(evaluate(c.ease, c.t), c.expected, 1e-5f) << easeName(c.ease) << " at " << c.t;
}

TEST(Ease, EveryCurveRunsFromZeroToOneAndOutMirrorsIn) {
    for (Ease e : kAll) {
        // The ends need their own check because a bare formula can miss them: 2^(10(t - 1)) is
        // 2^-10 at t = 0, about 0.001 instead of 0.
        EXPECT_FLOAT_EQ(evaluate(e, 0.0f), 0.0f) << easeName(e);
        EXPECT_FLOAT_EQ(evaluate(e, 1.0f), 1.0f) << easeName(e);
        // Progress outside [0, 1] (a late frame, a NaN from a zero duration) is pinned.
        EXPECT_FLOAT_EQ(evaluate(e, 1.5f), 1.0f) << easeName(e);
        EXPECT_FLOAT_EQ(evaluate(e, -0.5f), 0.0f) << easeName(e);
        // NaN fails every ordered comparison, so the clamp must be written in a way that sends a
        // failed comparison to 0.
        EXPECT_FLOAT_EQ(evaluate(e, std::nanf("")), 0.0f) << easeName(e);
    }
    // Out(t) = 1 - In(1 - t) for each family; InOut is In squeezed into the first half.
    const Ease families[][3] = {
        {Ease::InQuad, Ease::OutQuad, Ease::InOutQuad},       {Ease::InCubic, Ease::OutCubic, Ease::InOutCubic},
        {Ease::InSine, Ease::OutSine, Ease::InOutSine},       {Ease::InExpo, Ease::OutExpo, Ease::InOutExpo},
        {Ease::InCirc, Ease::OutCirc, Ease::InOutCirc},       {Ease::InBounce, Ease::OutBounce, Ease::InOutBounce},
        {Ease::InElastic, Ease::OutElastic, Ease::InOutElastic},
    };
    // Columns are In, Out and InOut, and the checks index them in that order. Samples run from
    // 0.05 to 0.95, since the ends are covered above. Back is not in the table: its usual in-out
    // form has a larger overshoot constant and would fail the halving check.
    for (const auto& f : families)
        for (float t = 0.05f; t < 1.0f; t += 0.1f) {
            // For the quadratic, Out at 0.25 is 1 - 0.75^2 = 0.4375, the value in the table of
            // known points.
            EXPECT_NEAR(evaluate(f[1], t), 1.0f - evaluate(f[0], 1.0f - t), 1e-5f) << easeName(f[1]) << " " << t;
            if (f[0] != Ease::InElastic) {  // in-out elastic rings at its own period
                // Halving t covers the first half of InOut: InOutQuad at 0.25 must be InQuad at
                // 0.5 halved, 0.25 / 2 = 0.125.
                EXPECT_NEAR(evaluate(f[2], t / 2.0f), evaluate(f[0], t) / 2.0f, 1e-5f) << easeName(f[2]) << " " << t;
            }
        }
}

TEST(Ease, OutBackOvershootsByAboutTenPercent) {
    float peak = 0.0f;
    // With the usual constant 1.70158 the top lies near t = 0.58. Steps of 0.001 pass so close to
    // it that the sampled peak is well within the tolerance.
    for (int i = 0; i <= 1000; ++i) peak = std::max(peak, evaluate(Ease::OutBack, static_cast<float>(i) / 1000.0f));
    EXPECT_NEAR(peak, 1.1f, 0.001f);
}
