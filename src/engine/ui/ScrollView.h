#pragma once
// ScrollView and RectMask: a window onto content larger than itself.
//
// A RectMask clips the drawing and the hit testing of everything below its
// object to its rect: a button scrolled out of the window is neither drawn nor
// tapped, and a tap there reaches the window instead.
//
// A ScrollView (with a RectMask on the same object, which the builder adds)
// moves its `content` rect when a pointer drags inside it, and lets it coast
// after the release, slowing down, until it rests or meets an end. The content
// must hang from the window's top edge: anchors and pivot at its top centre
// ((0.5, 1)), anchored position (0, 0) at rest. Scrolling sets the anchored
// position: y from 0 (top of the content in view) to maxScroll().y, x from 0 to
// -maxScroll().x.
//
// The event system decides between a tap and a scroll: a press inside a scroll
// view that moves more than kDragThreshold reference pixels becomes a scroll,
// and the button it began on is let go without a click. The window itself
// catches the pointer, so a drag that starts between two buttons scrolls too.
#include <glm/glm.hpp>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/ui/RectTransform.h"

namespace eng::ui {

// Clips what is below its object to its rect (drawing and hit tests).
class RectMask final : public Component {};

class ScrollView final : public Behaviour {
public:
    // How far, in reference pixels, a press may move before it scrolls.
    static constexpr float kDragThreshold = 18.0f;

    // The rect that scrolling moves (see above for how it must be anchored).
    Ref<RectTransform> content;
    bool vertical = true;
    bool horizontal = false;
    // Coasting after a release; without it the content stops where the finger left it.
    bool inertia = true;
    // The share of the coasting speed kept after one second.
    float decelerationRate = 0.135f;

    // How far the content can move: its size less the window's, never negative.
    [[nodiscard]] glm::vec2 maxScroll() const;
    // The content's offset: x 0..maxScroll().x to the right, y 0..maxScroll().y down the content.
    [[nodiscard]] glm::vec2 scrollOffset() const;
    // Moves the content to `offset`, kept inside the ends; stops any coasting.
    void setScrollOffset(glm::vec2 offset);
    // Reference pixels per second, in the offset's terms.
    [[nodiscard]] glm::vec2 velocity() const { return velocity_; }
    [[nodiscard]] bool dragging() const { return dragging_; }

    // --- the event system's calls (screen pixels) ---
    // A drag begins at `screenPoint` (where the press was).
    void beginDrag(glm::vec2 screenPoint);
    // The pointer is now at `screenPoint`; the content follows it.
    void dragTo(glm::vec2 screenPoint);
    // The pointer let go; the content coasts on from the speed it had.
    void endDrag();

    // Coasting, on unscaled time so that a paused game still scrolls.
    void LateUpdate() override;

private:
    [[nodiscard]] bool localPoint(glm::vec2 screenPoint, glm::vec2& local) const;
    [[nodiscard]] glm::vec2 clamp(glm::vec2 offset) const;
    void place(glm::vec2 offset);

    bool dragging_ = false;
    bool movedThisFrame_ = false;
    glm::vec2 dragStartLocal_{0.0f};
    glm::vec2 dragStartOffset_{0.0f};
    glm::vec2 velocity_{0.0f};
};

}  // namespace eng::ui
