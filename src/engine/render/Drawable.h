#pragma once
// Drawable: a component that draws with materials (mesh renderers, line
// renderers). It owns its material instances; there is always at least one.
// Disabling it, or deactivating its object, hides what it draws.
#include <span>
#include <vector>

#include "engine/core/Component.h"
#include "engine/render/Material.h"
#include "engine/render/VisibleMember.h"

namespace eng {

class Drawable : public Component, public detail::VisibleMember {
public:
    // The first material; a renderer always has one.
    [[nodiscard]] Material& material() { return materials_.front(); }
    [[nodiscard]] const Material& material() const { return materials_.front(); }
    // Every material, in order (material i draws sub-mesh i of a mesh). The
    // elements may be changed in place; the count changes through setMaterials.
    [[nodiscard]] std::span<Material> materials() { return materials_; }
    [[nodiscard]] std::span<const Material> materials() const { return materials_; }
    // Replaces the list; an empty list leaves one default (white, opaque) material.
    void setMaterials(std::vector<Material> materials);

private:
    std::vector<Material> materials_{Material{}};
};

inline void Drawable::setMaterials(std::vector<Material> materials) {
    materials_ = std::move(materials);
    if (materials_.empty()) materials_.emplace_back();
}

}  // namespace eng
