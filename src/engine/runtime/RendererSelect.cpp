/*
 * Chooses between the GLES 3 and null renderers: a null window gets the null one silently, a
 * failed GLES start warns first.
 */
#include "engine/runtime/RendererSelect.h"

#include "engine/core/Log.h"
#include "engine/render/gles3/GlesRenderer.h"

namespace eng {

std::unique_ptr<Renderer> createRenderer(Window* window) {
    if (window) {
        if (auto gles = GlesRenderer::create(*window)) return gles;
        log::warn("drawing nothing: the window's GLES 3 renderer did not start");
    }
    return std::make_unique<NullRenderer>();
}

}  // namespace eng
