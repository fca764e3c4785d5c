#pragma once
// Turns the scene's canvases into the renderer's draw list.
#include "engine/core/Scene.h"
#include "engine/ui/UiDrawList.h"

namespace eng::ui {

// Fills `out` (cleared first) with the images and texts of every active canvas,
// back to front, in screen pixels. Buttons tint their target graphic; elements
// scaled to nothing or fully transparent are left out.
void buildDrawList(const Scene& scene, UiDrawList& out);

}  // namespace eng::ui
