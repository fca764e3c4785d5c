/*
 * Turns the mesh renderers of a world into sorted draw items for one camera. Each renderer's world
 * bounds are tested against the camera's clip planes, and those that pass give one item per
 * non-empty sub-mesh, split by material transparency. Items hold plain pointers to renderer, mesh
 * and material, so a queue must be used before any of these is changed or destroyed.
 */
#include "engine/render/RenderQueue.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderWorld.h"

namespace eng {

bool boxInView(const glm::mat4& vp, const Bounds& box) {
    // The six clip planes from the rows of the matrix (Gribb and Hartmann);
    // the box is out when its most positive corner is behind some plane.
    const glm::mat4 t = glm::transpose(vp);
    // Each sum is one clip inequality: t[3] + t[0] keeps points with x >= -w. The planes stay
    // unnormalised, since only the sign of the distance is used.
    const glm::vec4 planes[6] = {t[3] + t[0], t[3] - t[0], t[3] + t[1], t[3] - t[1], t[3] + t[2], t[3] - t[2]};
    for (const glm::vec4& p : planes) {
        const glm::vec3 corner{p.x >= 0.0f ? box.max.x : box.min.x, p.y >= 0.0f ? box.max.y : box.min.y,
                               p.z >= 0.0f ? box.max.z : box.min.z};
        // With plane (1, 0, 0, -5) and box.max.x = 4 the sum is -1, so the whole box is behind it.
        if (glm::dot(glm::vec3(p), corner) + p.w < 0.0f) return false;
    }
    return true;
}

RenderQueue buildRenderQueue(const RenderWorld& world, const Camera& camera) {
    RenderQueue q;
    const glm::mat4 view = camera.viewMatrix();
    const glm::mat4 vp = camera.projectionMatrix() * view;
    for (const MeshRenderer* r : world.meshRenderers()) {
        const MeshPtr& mesh = r->mesh();
        if (!mesh || mesh->indices().empty()) continue;
        const Bounds bounds = r->worldBounds();
        if (!boxInView(vp, bounds)) continue;
        // One depth serves all sub-meshes of a renderer, so they tie and the stable sort keeps
        // their order.
        const float depth = (view * glm::vec4(bounds.center(), 1.0f)).z;
        const glm::mat4& model = r->transform().localToWorld();
        const auto materials = r->materials();
        const auto& subs = mesh->subMeshes();
        for (std::size_t i = 0; i < subs.size(); ++i) {
            if (subs[i].indexCount == 0) continue;
            const Material& m = materials[std::min(i, materials.size() - 1)];
            DrawItem item{r, mesh.get(), subs[i], &m, model, depth};
            (m.transparent() ? q.transparent : q.opaque).push_back(item);
        }
    }
    // Stable, so equal depths keep the order renderers became visible in.
    std::stable_sort(q.opaque.begin(), q.opaque.end(),
                     [](const DrawItem& a, const DrawItem& b) { return a.depth < b.depth; });
    std::stable_sort(q.transparent.begin(), q.transparent.end(),
                     [](const DrawItem& a, const DrawItem& b) { return a.depth > b.depth; });
    return q;
}

}  // namespace eng
