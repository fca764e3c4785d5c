/*
 * Opens an SDL window with its GL context in a fixed order: hints, video subsystem, context
 * attributes, window, context, swap interval. If the video subsystem, the window or the context
 * fails, the reason is logged and the caller gets nullptr. The handles are stored in an owned
 * Window as they are made, so an early return cleans up through its destructor. The remaining
 * methods hand those handles to SDL.
 */
#include "engine/platform/sdl/Window.h"

#include <SDL.h>

#include "engine/core/Log.h"

namespace eng {

namespace {
bool initVideo() {
    // SDL counts subsystem starts; this test keeps repeated calls from adding to the count.
    // Nothing here stops video again, so a successful videoAvailable() leaves it running.
    if (SDL_WasInit(SDL_INIT_VIDEO)) return true;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        log::warn("no video device: {}", SDL_GetError());
        return false;
    }
    return true;
}
}  // namespace

bool videoAvailable() { return initVideo(); }

std::unique_ptr<Window> Window::create(const WindowConfig& config) {
    // One touch must never also arrive as a mouse press.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    // Asks for a native GL ES driver instead of the ES profile of desktop GL.
    SDL_SetHint(SDL_HINT_OPENGL_ES_DRIVER, "1");
    if (!initVideo()) return nullptr;

    // SDL picks the window's pixel format from these attributes, so they must be set before
    // SDL_CreateWindow.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (config.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (config.hidden) flags |= SDL_WINDOW_HIDDEN;

    // The constructor is private, which rules out make_unique.
    std::unique_ptr<Window> w(new Window());
    w->window_ = SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  config.width, config.height, flags);
    if (!w->window_) {
        log::warn("cannot open a window: {}", SDL_GetError());
        return nullptr;
    }
    w->context_ = SDL_GL_CreateContext(w->window_);
    if (!w->context_) {
        log::warn("cannot create an OpenGL ES 3.0 context: {}", SDL_GetError());
        return nullptr;
    }
    SDL_GL_MakeCurrent(w->window_, static_cast<SDL_GLContext>(w->context_));
    // Adaptive vsync first, then plain vsync; neither is an error offscreen.
    if (config.vsync && SDL_GL_SetSwapInterval(-1) != 0) SDL_GL_SetSwapInterval(1);
    if (!config.vsync) SDL_GL_SetSwapInterval(0);
    return w;
}

Window::~Window() {
    // The context goes before the window it was made for. Either handle may be null if create()
    // stopped halfway.
    if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    if (window_) SDL_DestroyWindow(window_);
}

glm::ivec2 Window::drawableSize() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return {w, h};
}

glm::ivec2 Window::windowSize() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    return {w, h};
}

void Window::makeCurrent() { SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_)); }

void Window::swap() { SDL_GL_SwapWindow(window_); }

std::string Window::videoDriver() const {
    const char* d = SDL_GetCurrentVideoDriver();
    // SDL returns null while no video driver is running, and a std::string cannot be built from
    // null.
    return d ? d : "";
}

}  // namespace eng
