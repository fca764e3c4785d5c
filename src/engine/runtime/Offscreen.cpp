#include "engine/runtime/Offscreen.h"

#include <cstdlib>

#include <GLES3/gl3.h>
#include <SDL.h>

#include "engine/runtime/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Screen.h"
#include "engine/platform/sdl/Window.h"
#include "engine/render/gles3/GlesRenderer.h"

namespace eng {

std::unique_ptr<OffscreenView> OffscreenView::open(glm::ivec2 size, const GlesRendererConfig& config) {
    // No display is needed: the offscreen driver renders through EGL. A driver
    // named in the environment wins (SDL reads the variable before the hint).
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    WindowConfig wc;
    wc.width = size.x;
    wc.height = size.y;
    wc.hidden = true;
    wc.resizable = false;
    wc.vsync = false;
    std::unique_ptr<OffscreenView> view(new OffscreenView());
    view->window_ = Window::create(wc);
    if (!view->window_) return nullptr;
    // SDL unloads the GL driver with the last GL window; one extra reference
    // keeps it loaded for the run, so a second view does not load Mesa again
    // and what the driver keeps until exit is attributed to it by leak checkers.
    static const bool driverPinned = SDL_GL_LoadLibrary(nullptr) == 0;
    (void)driverPinned;
    view->renderer_ = GlesRenderer::create(*view->window_, config);
    if (!view->renderer_) return nullptr;
    const glm::ivec2 drawable = view->window_->drawableSize();
    Screen::width = drawable.x;
    Screen::height = drawable.y;
    return view;
}

OffscreenView::~OffscreenView() {
    renderer_.reset();  // its GL objects go while the context still exists
    window_.reset();
}

void OffscreenView::render(Scene& scene) {
    renderer_->render(scene);
    glFinish();
}

Image OffscreenView::readPixels() const { return renderer_->readPixels(); }

SceneCapture::SceneCapture() = default;
SceneCapture::SceneCapture(SceneCapture&&) noexcept = default;

SceneCapture::~SceneCapture() {
    if (engine) engine->scene().clearForLoad();
    engine.reset();
    view.reset();
}

SceneCapture captureScene(const ScreenshotConfig& config) {
    SceneCapture capture;
    if (!SceneManager::hasScene(config.scene)) {
        log::error("no scene named '{}' (known: {})", config.scene, fmt::join(SceneManager::sceneNames(), ", "));
        return capture;
    }
    capture.view = OffscreenView::open(config.size);
    if (!capture.view) return capture;
    EngineConfig ec;
    ec.seed = config.seed;
    capture.engine = std::make_unique<Engine>(ec);
    Engine& engine = *capture.engine;
    // The scene is built for the view's screen, which the engine's reset keeps.
    (void)SceneManager::loadNow(config.scene);
    // Frames run without drawing; only the last picture is wanted.
    engine.runSeconds(config.settleSeconds, config.frameSeconds);
    capture.view->render(engine.scene());
    capture.image = capture.view->readPixels();
    return capture;
}

}  // namespace eng
