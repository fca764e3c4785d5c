#pragma once
// RenderQueue: what one camera draws of the mesh renderers, in drawing order.
// Opaque surfaces come first, nearest first (so the depth test rejects hidden
// pixels early); transparent ones after them, farthest first, so that each
// blends over what lies behind it. Renderers outside the view are left out.
// Built on the CPU with no GL, so the order is the same with any renderer.
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/Mesh.h"

namespace eng {

class Camera;
class Material;
class MeshRenderer;
class RenderWorld;

struct DrawItem {
    const MeshRenderer* renderer = nullptr;
    const Mesh* mesh = nullptr;
    SubMesh subMesh;
    const Material* material = nullptr;
    glm::mat4 model{1.0f};
    // Depth of the renderer's world bounds centre in front of the camera, world units.
    float depth = 0.0f;
};

struct RenderQueue {
    std::vector<DrawItem> opaque;
    std::vector<DrawItem> transparent;
};

// The queue of `camera` over the visible mesh renderers of `world`.
[[nodiscard]] RenderQueue buildRenderQueue(const RenderWorld& world, const Camera& camera);

// True when an axis-aligned box may be seen through `viewProjection` (a
// conservative test: it never drops what is visible).
[[nodiscard]] bool boxInView(const glm::mat4& viewProjection, const Bounds& box);

}  // namespace eng
