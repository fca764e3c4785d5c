#pragma once
// GlesRenderer: the forward renderer on OpenGL ES 3.0.
//
// Per camera (lowest depth first): the sky gradient or a clear colour, a shadow
// map from the first light, opaque meshes (instanced by mesh), transparent
// meshes farthest first, particles and lines; then the UI on top in one draw
// from the UI atlas. It draws into a multisampled framebuffer of its own where
// the device allows one, resolved into the window's at the end of the frame
// (by a blit, or by a shader of its own where asked for and allowed),
// and straight into the window's where it does not. It never swaps: the loop
// presents, a screenshot reads the frame back first.
#include <cstdint>
#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "engine/render/Image.h"
#include "engine/render/Renderer.h"

namespace eng {

class Window;

struct GlesRendererConfig {
    int shadowMapSize = 1024;  // texels per side
    int samples = 4;           // multisampling of the frame; 0 draws single-sampled
    // Resolve the multisampled frame with a shader of our own, where GLES 3.1
    // lets one read a multisampled texture, instead of a blit. A software
    // renderer compiles its blit's shader anew in every process (about 30 ms
    // of a screenshot); on a GPU the blit is the cheap way, so windows keep it.
    bool resolveInShader = false;
    // Hand the scene's passes to the driver (glFlush) before laying out the
    // UI: a software renderer draws them on its threads while the UI's atlas
    // is filled. On a tiled GPU a flush in mid-frame stores the frame's tiles
    // and loads them again, so windows leave it off.
    bool flushBeforeUi = false;
    // For tests: this many tries at making the multisampled frame fail as on a
    // device that refuses it (the shader's frame first where it is asked for).
    int refusedFrames = 0;
};

// The samples a frame is drawn with when `wanted` are asked for and the device
// allows at most `deviceMax` (GL_MAX_SAMPLES): as many as allowed, and none
// (single-sampled) where it allows fewer than two.
[[nodiscard]] int multisampleCount(int wanted, int deviceMax);

class GlesRenderer final : public Renderer {
public:
    // Needs `window`'s GLES 3 context; nullptr (logged) when the shaders do not build.
    [[nodiscard]] static std::unique_ptr<GlesRenderer> create(Window& window, const GlesRendererConfig& config = {});
    ~GlesRenderer() override;

    // Draws the scene's cameras and UI at the window's drawable size.
    void render(Scene& scene) override;
    // The frame last drawn, read back from the framebuffer (before the loop swaps it).
    [[nodiscard]] Image readPixels() const;
    // Samples per pixel of the frames drawn now; 0 when they are single-sampled.
    [[nodiscard]] int samples() const;
    // Whether the multisampled frame is resolved by the renderer's own shader
    // (asked for, and the context allows it) rather than by a blit; false
    // when the frames are single-sampled.
    [[nodiscard]] bool resolvesInShader() const;
    // Draw calls issued by the last render (all passes).
    [[nodiscard]] int lastDrawCalls() const;
    // The GL implementation in use ("llvmpipe (LLVM 15.0.6, 256 bits)", ...).
    [[nodiscard]] std::string description() const;

    struct Impl;

private:
    explicit GlesRenderer(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace eng
