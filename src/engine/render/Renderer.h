#pragma once
// The renderer interface. The engine calls render() once at the end of each
// frame; the null renderer draws nothing, the GLES 3 renderer draws the scene's
// cameras, then the UI on top.
namespace eng {

class Scene;

class Renderer {
public:
    virtual ~Renderer() = default;
    virtual void render(Scene& scene) = 0;
};

class NullRenderer final : public Renderer {
public:
    void render(Scene&) override {}
};

}  // namespace eng
