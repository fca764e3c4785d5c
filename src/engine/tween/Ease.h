#pragma once
// Easing functions: map a tween's linear progress t in [0, 1] to the share of
// the way travelled. Every curve starts at 0 and ends at 1; back and elastic
// curves leave [0, 1] in between (an out-back ease overshoots its end by about
// 10 % before settling), and bounce curves touch 1 several times.
//
// "In" curves start slowly, "Out" curves end slowly (each is the other turned
// half a turn: Out(t) = 1 - In(1 - t)), "InOut" curves are an In curve over the
// first half and an Out curve over the second.
#include <string_view>

namespace eng {

enum class Ease {
    Linear,
    InQuad, OutQuad, InOutQuad,
    InCubic, OutCubic, InOutCubic,
    InQuart, OutQuart, InOutQuart,
    InQuint, OutQuint, InOutQuint,
    InSine, OutSine, InOutSine,
    InExpo, OutExpo, InOutExpo,
    InCirc, OutCirc, InOutCirc,
    InBack, OutBack, InOutBack,
    InElastic, OutElastic, InOutElastic,
    InBounce, OutBounce, InOutBounce,
};

// The ease a tween uses unless told otherwise.
inline constexpr Ease kDefaultEase = Ease::OutQuad;

// The eased value of `t`; t is clamped to [0, 1] first, so 0 and 1 map exactly to 0 and 1.
[[nodiscard]] float evaluate(Ease ease, float t);

// The ease's name as written in code ("OutBack"), for logs and test names.
[[nodiscard]] std::string_view easeName(Ease ease);

}  // namespace eng
