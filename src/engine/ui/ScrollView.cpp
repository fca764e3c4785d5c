#include "engine/ui/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

namespace eng::ui {

namespace {
// Below this speed (reference px/s) coasting stops.
constexpr float kRestSpeed = 1.0f;
}  // namespace

glm::vec2 ScrollView::maxScroll() const {
    const RectTransform* c = content.get();
    const auto* window = gameObject().getComponent<RectTransform>();
    if (!c || !window) return glm::vec2(0.0f);
    // Sizes in the window's own frame, so a scaled window does not change them.
    const Placement w = placementOf(gameObject());
    const Placement p = eng::ui::place(w, c->transform(), c);
    return glm::max(glm::vec2(0.0f), (p.max - p.min) - (w.max - w.min));
}

glm::vec2 ScrollView::scrollOffset() const {
    if (!content) return glm::vec2(0.0f);
    const glm::vec2 a = content->anchoredPosition();
    return {-a.x, a.y};
}

glm::vec2 ScrollView::clamp(glm::vec2 offset) const {
    const glm::vec2 most = maxScroll();
    return {horizontal ? std::clamp(offset.x, 0.0f, most.x) : 0.0f, vertical ? std::clamp(offset.y, 0.0f, most.y) : 0.0f};
}

void ScrollView::place(glm::vec2 offset) {
    if (content) content->setAnchoredPosition({-offset.x, offset.y});
}

void ScrollView::setScrollOffset(glm::vec2 offset) {
    velocity_ = glm::vec2(0.0f);
    place(clamp(offset));
}

bool ScrollView::localPoint(glm::vec2 screenPoint, glm::vec2& local) const {
    return placementOf(gameObject()).toLocal(screenPoint, local);
}

void ScrollView::beginDrag(glm::vec2 screenPoint) {
    if (!localPoint(screenPoint, dragStartLocal_)) return;
    dragging_ = true;
    movedThisFrame_ = false;
    dragStartOffset_ = scrollOffset();
    velocity_ = glm::vec2(0.0f);
}

void ScrollView::dragTo(glm::vec2 screenPoint) {
    glm::vec2 local;
    if (!dragging_ || !localPoint(screenPoint, local)) return;
    const glm::vec2 moved = local - dragStartLocal_;
    // A finger moving up pulls the content up: further down it, a larger y offset.
    const glm::vec2 before = scrollOffset();
    const glm::vec2 now = clamp(dragStartOffset_ + glm::vec2(-moved.x, moved.y));
    place(now);
    const float dt = Time::unscaledDeltaTime;
    if (dt > 0.0f) {
        // Smoothed over a few frames, so one uneven frame does not fling the list.
        const glm::vec2 measured = (now - before) / dt;
        velocity_ += (measured - velocity_) * std::min(1.0f, dt * 10.0f);
    }
    movedThisFrame_ = true;
}

void ScrollView::endDrag() { dragging_ = false; }

void ScrollView::LateUpdate() {
    const float dt = Time::unscaledDeltaTime;
    if (dragging_) {
        // A finger held still lets the speed die away, so lifting it then does not fling.
        if (!movedThisFrame_) velocity_ -= velocity_ * std::min(1.0f, dt * 10.0f);
        movedThisFrame_ = false;
        return;
    }
    if (!inertia || dt <= 0.0f || glm::length(velocity_) < kRestSpeed) {
        velocity_ = glm::vec2(0.0f);
        return;
    }
    const glm::vec2 wanted = scrollOffset() + velocity_ * dt;
    const glm::vec2 now = clamp(wanted);
    place(now);
    velocity_ *= std::pow(decelerationRate, dt);
    // Meeting an end stops the motion along that axis.
    if (now.x != wanted.x) velocity_.x = 0.0f;
    if (now.y != wanted.y) velocity_.y = 0.0f;
}

}  // namespace eng::ui
