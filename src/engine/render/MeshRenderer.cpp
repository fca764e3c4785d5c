#include "engine/render/MeshRenderer.h"

#include "engine/core/GameObject.h"
#include "engine/render/RenderWorld.h"

namespace eng {

MeshRenderer::MeshRenderer(MeshPtr mesh, const Material& material) : mesh_(std::move(mesh)) {
    setMaterials({material});
}

Bounds MeshRenderer::worldBounds() const {
    const glm::vec3 origin = transform().position();
    if (!mesh_) return {origin, origin};
    // Carry the box's centre and its half extents through the matrix: the
    // absolute values of the matrix bound the rotated box (Arvo's method).
    const glm::mat4& m = transform().localToWorld();
    const Bounds& b = mesh_->bounds();
    const glm::vec3 centre = glm::vec3(m * glm::vec4(b.center(), 1.0f));
    const glm::mat3 abs3{glm::abs(glm::vec3(m[0])), glm::abs(glm::vec3(m[1])), glm::abs(glm::vec3(m[2]))};
    const glm::vec3 half = abs3 * b.extents();
    return {centre - half, centre + half};
}

void MeshRenderer::OnEnable() { scene().system<RenderWorld>().add(*this); }
void MeshRenderer::OnDisable() { scene().system<RenderWorld>().remove(*this); }

}  // namespace eng
