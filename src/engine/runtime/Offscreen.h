#pragma once
// Offscreen rendering: a hidden window with the GLES renderer, for screenshots,
// tests and the bench. Without a display it goes through SDL's offscreen
// driver (EGL), unless SDL_VIDEODRIVER names another one.
#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "engine/render/Image.h"
#include "engine/render/gles3/GlesRenderer.h"

namespace eng {

class Engine;
class Scene;
class Window;

class OffscreenView {
public:
    // A view of `size` pixels, drawn by a renderer set up as `config` says; it
    // also sets eng::Screen to that size. nullptr (logged) when no GLES 3
    // context can be had. Its frames resolve in the renderer's own shader
    // unless `config` says otherwise, and the scene's passes are handed to the
    // driver before the UI is laid out: what a picture costs on a software
    // renderer is mostly start-up, and its threads draw while the UI is laid out.
    [[nodiscard]] static std::unique_ptr<OffscreenView> open(
        glm::ivec2 size, const GlesRendererConfig& config = {.resolveInShader = true, .flushBeforeUi = true});
    ~OffscreenView();

    [[nodiscard]] GlesRenderer& renderer() { return *renderer_; }
    // Draws the scene now and waits until the pixels are done.
    void render(Scene& scene);
    [[nodiscard]] Image readPixels() const;

private:
    OffscreenView() = default;
    std::unique_ptr<Window> window_;
    std::unique_ptr<GlesRenderer> renderer_;
};

struct ScreenshotConfig {
    std::string scene;
    glm::ivec2 size{1280, 720};
    // Game seconds run before the picture, so effects and animations are under way.
    float settleSeconds = 0.75f;
    float frameSeconds = 1.0f / 60.0f;
    std::uint64_t seed = 1;
};

// A picture of a scene and what drew it: the view, and the engine with the
// scene still loaded. Destroying it tears them down (the scene, then the
// engine, then the view's GL objects and context); a program that ends right
// after the picture may leave that to the end of the process (endProcessNow).
struct SceneCapture {
    Image image;
    std::unique_ptr<OffscreenView> view;
    std::unique_ptr<Engine> engine;

    SceneCapture();
    SceneCapture(SceneCapture&&) noexcept;
    // Not assignable: a member-wise move would close the old view before its
    // engine had let go of the scene.
    SceneCapture& operator=(SceneCapture&&) = delete;
    ~SceneCapture();
};

// Loads a registered scene into a fresh engine, lets it settle and renders it.
// The image is empty (logged) when the scene is unknown or nothing can be drawn.
[[nodiscard]] SceneCapture captureScene(const ScreenshotConfig& config);

}  // namespace eng
