#include "engine/ui/Canvas.h"

#include <algorithm>

#include "engine/core/Scene.h"
#include "engine/ui/EventSystem.h"

namespace eng::ui {

CanvasLayout layoutCanvas(int width, int height, const SafeArea& insets) {
    CanvasLayout l;
    l.origin = {insets.left, insets.bottom};
    // Insets that swallow the whole screen leave at least a pixel, never a
    // negative or zero rect (which would divide by zero below).
    const float w = std::max(1.0f, static_cast<float>(width) - insets.left - insets.right);
    const float h = std::max(1.0f, static_cast<float>(height) - insets.top - insets.bottom);
    l.scale = h / kReferenceResolution.y;
    if (w / l.scale < kReferenceResolution.x) l.scale = w / kReferenceResolution.x;
    l.size = {w / l.scale, h / l.scale};
    return l;
}

CanvasLayout Canvas::layout() const {
    return layoutCanvas(Screen::width, Screen::height, useSafeArea ? Screen::safeArea : SafeArea{});
}

Placement Canvas::placement() const {
    const CanvasLayout l = layout();
    Placement p;
    p.toScreen = glm::mat3(l.scale, 0, 0, 0, l.scale, 0, l.origin.x, l.origin.y, 1);
    p.max = l.size;
    return p;
}

void Canvas::OnEnable() { (void)scene().system<EventSystem>(); }

}  // namespace eng::ui
