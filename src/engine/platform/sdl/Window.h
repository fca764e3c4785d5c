#pragma once
// Window: the SDL2 window with its OpenGL ES 3.0 context.
//
// With SDL_VIDEODRIVER=offscreen it renders through EGL with no display, which
// is how screenshots are taken in tests and CI. The drawable size (pixels) may
// be larger than the window size on high-density screens; the viewport and the
// UI use the drawable size.
#include <memory>
#include <string>

#include <glm/glm.hpp>

struct SDL_Window;

namespace eng {

struct WindowConfig {
    std::string title = "Bowhold";
    int width = 1280;
    int height = 720;
    bool resizable = true;
    bool vsync = true;
    // Created hidden (screenshots, benchmarks): nothing appears on a display.
    bool hidden = false;
};

class Window {
public:
    // Opens the window and its context; nullptr (with a log line saying why) when
    // no video device or no GLES 3 context is available.
    [[nodiscard]] static std::unique_ptr<Window> create(const WindowConfig& config);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    [[nodiscard]] SDL_Window* sdl() const { return window_; }
    // Size of the GL drawable in pixels.
    [[nodiscard]] glm::ivec2 drawableSize() const;
    // Size of the window in screen coordinates (what mouse events report).
    [[nodiscard]] glm::ivec2 windowSize() const;
    // Makes this window's context current on the calling (main) thread.
    void makeCurrent();
    // Presents the frame drawn since the last swap.
    void swap();
    // Name of the SDL video driver in use ("x11", "wayland", "offscreen", ...).
    [[nodiscard]] std::string videoDriver() const;

private:
    Window() = default;
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;  // SDL_GLContext
};

// True when SDL can open a video device here (a display, or the offscreen driver).
[[nodiscard]] bool videoAvailable();

}  // namespace eng
