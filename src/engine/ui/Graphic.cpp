#include "engine/ui/Graphic.h"

#include <algorithm>
#include <cmath>

namespace eng::ui {

void Image::setFillAmount(float amount) {
    // Bars are drained by subtraction (tower health) and must not go below empty.
    fillAmount_ = std::isnan(amount) ? 0.0f : std::clamp(amount, 0.0f, 1.0f);
}

}  // namespace eng::ui
