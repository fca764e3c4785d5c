#pragma once
// MeshRenderer: draws a mesh at its object's transform with its own material
// instances (material i shades sub-mesh i; sub-meshes past the last material
// use the last one).
#include "engine/render/Drawable.h"
#include "engine/render/Mesh.h"

namespace eng {

class MeshRenderer final : public Drawable {
public:
    MeshRenderer() = default;
    explicit MeshRenderer(MeshPtr mesh, const Material& material = Material{});

    [[nodiscard]] const MeshPtr& mesh() const { return mesh_; }
    // Shares `mesh`; nullptr draws nothing.
    void setMesh(MeshPtr mesh) { mesh_ = std::move(mesh); }
    // Opaque surfaces cast shadows unless switched off (flat decals, ground).
    [[nodiscard]] bool castShadows() const { return castShadows_; }
    void setCastShadows(bool on) { castShadows_ = on; }

    // The mesh's bounds carried into world space (an axis-aligned box around them).
    [[nodiscard]] Bounds worldBounds() const;

    void OnEnable() override;
    void OnDisable() override;

private:
    MeshPtr mesh_;
    bool castShadows_ = true;
};

}  // namespace eng
