/*
 * Holds the state logic of the two widgets. Slider changes pass through setValueWithoutNotify,
 * which constrains the value and moves the fill and handle anchors, so listeners run after the
 * visuals are up to date.
 */
#include "engine/ui/Button.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"

namespace eng::ui {

// Falls back to the object's own Image when no target was set or the target is gone.
Graphic* Button::targetGraphic() const {
    if (Graphic* g = target_.get()) return g;
    return gameObject().getComponent<Image>();
}

glm::vec4 Button::currentTint() const {
    if (!interactable_) return disabledColor;
    return pressed_ ? pressedColor : normalColor;
}

void Button::click() {
    if (!interactable_ || !isActiveAndEnabled()) return;
    onClick.invoke();
}

float Slider::constrain(float v) const {
    // std::clamp would let NaN through, so it becomes the minimum first.
    if (std::isnan(v)) v = min_;
    v = std::clamp(v, min_, max_);
    return wholeNumbers_ ? std::round(v) : v;
}

void Slider::setValue(float v) {
    const float old = value_;
    setValueWithoutNotify(v);
    // Compares the constrained result, so asking for 1.5 when already at a maximum of 1 stays
    // silent.
    if (value_ != old) onValueChanged.invoke(value_);
}

void Slider::setValueWithoutNotify(float v) {
    value_ = constrain(v);
    updateVisuals();
}

void Slider::setRange(float min, float max) {
    if (std::isnan(min) || std::isnan(max)) return;
    min_ = std::min(min, max);
    max_ = std::max(min, max);
    // Fits the old value into the new range, notifying if that moves it.
    setValue(value_);
}

void Slider::setWholeNumbers(bool on) {
    wholeNumbers_ = on;
    setValue(value_);
}

float Slider::normalizedValue() const { return max_ > min_ ? (value_ - min_) / (max_ - min_) : 0.0f; }

void Slider::setFillRect(RectTransform* r) {
    fill_ = r;
    updateVisuals();
}

void Slider::setHandleRect(RectTransform* r) {
    handle_ = r;
    updateVisuals();
}

void Slider::dragTo(glm::vec2 screenPoint) {
    if (!interactable_) return;
    const Placement p = placementOf(gameObject());
    glm::vec2 local;
    if (!p.toLocal(screenPoint, local) || p.max.x <= p.min.x) return;
    // A point at x = 50 in a rect from -100 to 100 gives 0.75, so a 0 to 10 range yields 7.5.
    const float t = std::clamp((local.x - p.min.x) / (p.max.x - p.min.x), 0.0f, 1.0f);
    setValue(min_ + t * (max_ - min_));
}

// Writes just the x anchors; the y anchors keep their layout.
void Slider::updateVisuals() {
    const float n = normalizedValue();
    if (RectTransform* f = fill_.get()) {
        f->setAnchorMin({0.0f, f->anchorMin().y});
        f->setAnchorMax({n, f->anchorMax().y});
    }
    if (RectTransform* h = handle_.get()) {
        h->setAnchorMin({n, h->anchorMin().y});
        h->setAnchorMax({n, h->anchorMax().y});
    }
}

}  // namespace eng::ui
