#pragma once
// RectTransform: the rectangle of a UI object, laid out inside its parent's.
//
// Added next to the Transform of every UI object under a Canvas. Layout is in
// reference pixels (the canvas's 1920x1080 design space); the canvas scales it
// to screen pixels (origin bottom-left, y up, as eng::Screen and eng::Input).
//
//   anchorMin/anchorMax  where the rect's corners attach to the parent rect,
//                        as fractions of it ((0,0) bottom-left, (1,1) top-right);
//                        equal anchors pin a fixed-size rect to one point,
//                        different ones stretch it with the parent
//   pivot                the rect's own point (fractions of its size) that the
//                        anchored position places and that scale and rotation
//                        turn about
//   anchoredPosition     the pivot's offset from the anchor point, reference px
//   sizeDelta            the rect's size minus the anchors' span (with equal
//                        anchors, the size itself)
//
// The anchored position is the Transform's local position (x, y; z unused), so
// moving a UI object's Transform, or tweening its local position, moves the
// rect. Local scale (x, y) and rotation (about z) come from the Transform too.
// An object under a canvas without a RectTransform fills its parent's rect.
#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace eng::ui {

// Where an element sits on screen: its rectangle in its own frame (reference
// pixels, origin at its pivot) and the map from that frame to screen pixels.
struct Placement {
    glm::mat3 toScreen{1.0f};  // homogeneous 2D: local reference px -> screen px
    glm::vec2 min{0.0f};       // the rect in the local frame
    glm::vec2 max{0.0f};

    // The screen point inside the rect (edges included); false when the rect is
    // squashed to nothing (scale 0) or the point is outside.
    [[nodiscard]] bool contains(glm::vec2 screenPoint) const;
    // Maps a screen point into the local frame; false when the rect is squashed to nothing.
    [[nodiscard]] bool toLocal(glm::vec2 screenPoint, glm::vec2& local) const;
    // The rect's centre, in screen pixels.
    [[nodiscard]] glm::vec2 screenCenter() const;
};

// An axis-aligned rectangle in screen pixels.
struct ScreenRect {
    glm::vec2 min{0.0f};
    glm::vec2 max{0.0f};
    [[nodiscard]] glm::vec2 size() const { return max - min; }
    [[nodiscard]] glm::vec2 center() const { return (min + max) * 0.5f; }
};

class RectTransform final : public Component {
public:
    [[nodiscard]] glm::vec2 anchorMin() const { return anchorMin_; }
    [[nodiscard]] glm::vec2 anchorMax() const { return anchorMax_; }
    void setAnchorMin(glm::vec2 a) { anchorMin_ = a; }
    void setAnchorMax(glm::vec2 a) { anchorMax_ = a; }
    void setAnchors(glm::vec2 min, glm::vec2 max) {
        anchorMin_ = min;
        anchorMax_ = max;
    }
    [[nodiscard]] glm::vec2 pivot() const { return pivot_; }
    void setPivot(glm::vec2 p) { pivot_ = p; }
    // The pivot's offset from the anchor point, reference pixels (the Transform's local x, y).
    [[nodiscard]] glm::vec2 anchoredPosition() const;
    void setAnchoredPosition(glm::vec2 p);
    [[nodiscard]] glm::vec2 sizeDelta() const { return sizeDelta_; }
    void setSizeDelta(glm::vec2 s) { sizeDelta_ = s; }

    // The element's placement, walked down from its canvas. Without a canvas
    // above it the screen stands in for the canvas.
    [[nodiscard]] Placement placement() const;
    // Bounds of the rect on screen, pixels (of its corners, if rotated).
    [[nodiscard]] ScreenRect screenRect() const;
    // The rect's size in reference pixels.
    [[nodiscard]] glm::vec2 size() const;

private:
    // A fixed 100x100 rect centred on its parent's centre.
    glm::vec2 anchorMin_{0.5f, 0.5f};
    glm::vec2 anchorMax_{0.5f, 0.5f};
    glm::vec2 pivot_{0.5f, 0.5f};
    glm::vec2 sizeDelta_{100.0f, 100.0f};
};

// The placement of `t` (with its RectTransform `rect`, or none) inside `parent`.
[[nodiscard]] Placement place(const Placement& parent, const Transform& t, const RectTransform* rect);
// The placement of any object: walked down from its nearest canvas (or the screen).
[[nodiscard]] Placement placementOf(const GameObject& go);
// The screen-pixel bounds of a placement's rect.
[[nodiscard]] ScreenRect screenBounds(const Placement& p);

}  // namespace eng::ui
