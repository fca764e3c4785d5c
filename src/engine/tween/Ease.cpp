/*
 * Maps progress to an eased value and gives the curves their names, all in pure functions without
 * stored state. Progress is limited to 0..1 before a formula runs, and the helpers count on that
 * range; back and elastic curves still return values outside it. The power curves share three
 * helpers, and the in and in-out bounces are mirrored and halved from the out bounce.
 */
#include "engine/tween/Ease.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace eng {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
// The back overshoot constant: with it an out-back curve peaks at 1.1.
constexpr float kBack = 1.70158f;
// In-out back overshoots by the same 10 % over each half.
constexpr float kBackInOut = kBack * 1.525f;
// Period of the elastic ring, in units of t: three rings over the curve.
constexpr float kElasticPeriod = 2.0f * kPi / 3.0f;
// Multiplies an argument that grows by 20 over the curve; one ring takes 4.5 of it, or 0.225 of t.
constexpr float kElasticInOutPeriod = 2.0f * kPi / 4.5f;

// Bounce as a sequence of parabolas falling from 1 to 1 with heights 3/4, 15/16, 63/64.
float outBounce(float t) {
    // This is 2.75 squared, so the first parabola reaches exactly 1 at t = 1/2.75. Changing one
    // constant without the other breaks the joins.
    constexpr float n = 7.5625f;
    constexpr float d = 2.75f;
    if (t < 1.0f / d) return n * t * t;
    if (t < 2.0f / d) {
        // Moves the origin to the middle of the segment. At its edges t is 0.5/d away, which gives
        // 0.25 + 0.75 = 1, so neighbours meet at 1. The next two segments work alike with 0.0625 +
        // 0.9375 and 0.015625 + 0.984375.
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

float power(float t, int n) {
    float r = 1.0f;
    for (int i = 0; i < n; ++i) r *= t;
    return r;
}

// In, Out and InOut of t^n.
float inPow(float t, int n) { return power(t, n); }
// The in curve turned half a turn about the centre: for n = 2, t = 0.5 gives 1 - 0.25 = 0.75.
float outPow(float t, int n) { return 1.0f - power(1.0f - t, n); }
// The factor 2^(n-1) makes the halves meet at 0.5: for n = 3 the first ends at 4 * 0.125, and the
// second starts at 1 - 1/2.
float inOutPow(float t, int n) {
    return t < 0.5f ? power(2.0f, n - 1) * power(t, n) : 1.0f - power(-2.0f * t + 2.0f, n) / 2.0f;
}

}  // namespace

float evaluate(Ease ease, float t) {
    // Progress past the end yields the end value, and the square roots below never see a negative
    // argument.
    t = std::clamp(t, 0.0f, 1.0f);
    // NaN fails both comparisons of clamp; treat it as the start.
    if (std::isnan(t)) t = 0.0f;
    switch (ease) {
        case Ease::Linear: return t;
        case Ease::InQuad: return inPow(t, 2);
        case Ease::OutQuad: return outPow(t, 2);
        case Ease::InOutQuad: return inOutPow(t, 2);
        case Ease::InCubic: return inPow(t, 3);
        case Ease::OutCubic: return outPow(t, 3);
        case Ease::InOutCubic: return inOutPow(t, 3);
        case Ease::InQuart: return inPow(t, 4);
        case Ease::OutQuart: return outPow(t, 4);
        case Ease::InOutQuart: return inOutPow(t, 4);
        case Ease::InQuint: return inPow(t, 5);
        case Ease::OutQuint: return outPow(t, 5);
        case Ease::InOutQuint: return inOutPow(t, 5);

        case Ease::InSine: return 1.0f - std::cos(t * kPi / 2.0f);
        case Ease::OutSine: return std::sin(t * kPi / 2.0f);
        case Ease::InOutSine: return -(std::cos(kPi * t) - 1.0f) / 2.0f;

        // The exponential curves never reach their ends on their own; pin them.
        case Ease::InExpo: return t <= 0.0f ? 0.0f : std::pow(2.0f, 10.0f * t - 10.0f);
        // Unpinned, t = 1 would give 1 - 2^-10, about 0.999, and the motion would stop short.
        case Ease::OutExpo: return t >= 1.0f ? 1.0f : 1.0f - std::pow(2.0f, -10.0f * t);
        case Ease::InOutExpo:
            if (t <= 0.0f) return 0.0f;
            if (t >= 1.0f) return 1.0f;
            return t < 0.5f ? std::pow(2.0f, 20.0f * t - 10.0f) / 2.0f
                            : (2.0f - std::pow(2.0f, -20.0f * t + 10.0f)) / 2.0f;

        case Ease::InCirc: return 1.0f - std::sqrt(1.0f - t * t);
        case Ease::OutCirc: return std::sqrt(1.0f - (t - 1.0f) * (t - 1.0f));
        case Ease::InOutCirc:
            return t < 0.5f ? (1.0f - std::sqrt(1.0f - 4.0f * t * t)) / 2.0f
                            : (std::sqrt(1.0f - power(-2.0f * t + 2.0f, 2)) + 1.0f) / 2.0f;

        // Dips below 0 before rising, about -0.088 at t = 0.5, so users of the value must accept
        // that. The two factors differ by 1, which makes the curve end at 1.
        case Ease::InBack: return (kBack + 1.0f) * t * t * t - kBack * t * t;
        case Ease::OutBack: {
            // Runs from -1 to 0, so both terms vanish at the end and leave exactly 1.
            const float u = t - 1.0f;
            return 1.0f + (kBack + 1.0f) * u * u * u + kBack * u * u;
        }
        case Ease::InOutBack: {
            const float c = kBackInOut;
            return t < 0.5f ? (power(2.0f * t, 2) * ((c + 1.0f) * 2.0f * t - c)) / 2.0f
                            : (power(2.0f * t - 2.0f, 2) * ((c + 1.0f) * (t * 2.0f - 2.0f) + c) + 2.0f) / 2.0f;
        }

        case Ease::InElastic:
            // The formula leaves about -0.0005 at t = 0, so the ends are returned as they are.
            if (t <= 0.0f || t >= 1.0f) return t;
            return -std::pow(2.0f, 10.0f * t - 10.0f) * std::sin((10.0f * t - 10.75f) * kElasticPeriod);
        case Ease::OutElastic:
            if (t <= 0.0f || t >= 1.0f) return t;
            return std::pow(2.0f, -10.0f * t) * std::sin((10.0f * t - 0.75f) * kElasticPeriod) + 1.0f;
        case Ease::InOutElastic: {
            if (t <= 0.0f || t >= 1.0f) return t;
            // Shared by both halves: at t = 0.5 the angle is -90 degrees and the sine -1, so each
            // half gives 0.5 there.
            const float s = std::sin((20.0f * t - 11.125f) * kElasticInOutPeriod);
            return t < 0.5f ? -(std::pow(2.0f, 20.0f * t - 10.0f) * s) / 2.0f
                            : (std::pow(2.0f, -20.0f * t + 10.0f) * s) / 2.0f + 1.0f;
        }

        case Ease::InBounce: return 1.0f - outBounce(1.0f - t);
        case Ease::OutBounce: return outBounce(t);
        // The first half plays the mirrored bounce at double speed, the second the plain one;
        // outBounce(0) = 0 makes them meet at 0.5.
        case Ease::InOutBounce:
            return t < 0.5f ? (1.0f - outBounce(1.0f - 2.0f * t)) / 2.0f : (1.0f + outBounce(2.0f * t - 1.0f)) / 2.0f;
    }
    // A value outside the cases above acts as linear.
    return t;
}

// The views point at string literals, so they stay valid for the whole run. A new curve needs a
// case here as well as in evaluate, or its name reads "?".
std::string_view easeName(Ease ease) {
    switch (ease) {
        case Ease::Linear: return "Linear";
        case Ease::InQuad: return "InQuad";
        case Ease::OutQuad: return "OutQuad";
        case Ease::InOutQuad: return "InOutQuad";
        case Ease::InCubic: return "InCubic";
        case Ease::OutCubic: return "OutCubic";
        case Ease::InOutCubic: return "InOutCubic";
        case Ease::InQuart: return "InQuart";
        case Ease::OutQuart: return "OutQuart";
        case Ease::InOutQuart: return "InOutQuart";
        case Ease::InQuint: return "InQuint";
        case Ease::OutQuint: return "OutQuint";
        case Ease::InOutQuint: return "InOutQuint";
        case Ease::InSine: return "InSine";
        case Ease::OutSine: return "OutSine";
        case Ease::InOutSine: return "InOutSine";
        case Ease::InExpo: return "InExpo";
        case Ease::OutExpo: return "OutExpo";
        case Ease::InOutExpo: return "InOutExpo";
        case Ease::InCirc: return "InCirc";
        case Ease::OutCirc: return "OutCirc";
        case Ease::InOutCirc: return "InOutCirc";
        case Ease::InBack: return "InBack";
        case Ease::OutBack: return "OutBack";
        case Ease::InOutBack: return "InOutBack";
        case Ease::InElastic: return "InElastic";
        case Ease::OutElastic: return "OutElastic";
        case Ease::InOutElastic: return "InOutElastic";
        case Ease::InBounce: return "InBounce";
        case Ease::OutBounce: return "OutBounce";
        case Ease::InOutBounce: return "InOutBounce";
    }
    return "?";
}

}  // namespace eng
