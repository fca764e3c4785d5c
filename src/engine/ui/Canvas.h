#pragma once
// Canvas: the root of a UI tree, mapping its reference-pixel layout to the screen.
//
// The layout is designed at 1920x1080 reference pixels. The canvas scales it so
// that the reference height fills the screen's safe area (match height), which
// keeps every element's size the same fraction of the screen from 16:9 to 21:9;
// wider screens simply get more reference width at the sides. A screen narrower
// than 16:9 (4:3 tablets) would cut a 1920-wide layout at both sides, so there
// the scale drops until the reference width fits and the extra room goes to the
// top and bottom instead. Either way the whole 1920x1080 design area is visible.
//
// With `useSafeArea` (the default) the canvas rect is the screen minus the
// safe-area insets (notches, system bars); the children lay out inside it.
//
// Canvases draw and take taps in `sortOrder` (higher on top); inside a canvas,
// later siblings are in front of earlier ones and children in front of parents.
#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Screen.h"
#include "engine/ui/RectTransform.h"

namespace eng::ui {

inline constexpr glm::vec2 kReferenceResolution{1920.0f, 1080.0f};

// Where a canvas lies on a screen: its rect's bottom-left corner in screen
// pixels, screen pixels per reference pixel, and its size in reference pixels.
struct CanvasLayout {
    glm::vec2 origin{0.0f};
    float scale = 1.0f;
    glm::vec2 size = kReferenceResolution;
};

// The layout on a screen of `width` x `height` pixels with `insets` kept clear.
[[nodiscard]] CanvasLayout layoutCanvas(int width, int height, const SafeArea& insets = {});

class Canvas final : public Component {
public:
    // Higher draws on top and is hit first.
    int sortOrder = 0;
    // Lay out inside the screen's safe area rather than the whole screen.
    bool useSafeArea = true;

    // The layout on the current eng::Screen.
    [[nodiscard]] CanvasLayout layout() const;
    // Screen pixels per reference pixel.
    [[nodiscard]] float scaleFactor() const { return layout().scale; }
    // The canvas rect as the parent placement of its children.
    [[nodiscard]] Placement placement() const;

    // A canvas makes sure its scene has an EventSystem, so its buttons take taps.
    void OnEnable() override;
};

}  // namespace eng::ui
