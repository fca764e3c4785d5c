#pragma once
// Picks the renderer of a run: the GLES 3 renderer when there is a window
// whose context can draw, else the null renderer (headless runs, tests).
#include <memory>

#include "engine/render/Renderer.h"

namespace eng {

class Window;

// Never null. A window whose renderer cannot start falls back to the null
// renderer with a log line, so the game still runs (and can be scripted).
[[nodiscard]] std::unique_ptr<Renderer> createRenderer(Window* window);

}  // namespace eng
