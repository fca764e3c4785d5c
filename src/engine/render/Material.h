#pragma once
// Material: how a surface is shaded. A renderer owns its material instances by
// value, so tinting one enemy's material never tints another's.
#include <glm/glm.hpp>

namespace eng {

class Material {
public:
    Material() = default;
    explicit Material(const glm::vec4& color, bool transparent = false)
        : color_(color), transparent_(transparent) {}

    // The tint, RGBA 0..1, multiplied with the mesh's vertex colours; alpha is
    // the opacity of a transparent material.
    [[nodiscard]] const glm::vec4& color() const { return color_; }
    void setColor(const glm::vec4& color) { color_ = color; }
    // Light the surface gives off itself, RGB 0..1, added after lighting (glowing embers, bolts).
    [[nodiscard]] const glm::vec3& emissive() const { return emissive_; }
    void setEmissive(const glm::vec3& emissive) { emissive_ = emissive; }
    // Alpha-blended: drawn after every opaque surface, farthest first, casting no shadow.
    [[nodiscard]] bool transparent() const { return transparent_; }
    void setTransparent(bool transparent) { transparent_ = transparent; }

    friend bool operator==(const Material&, const Material&) = default;

private:
    glm::vec4 color_{1.0f};
    glm::vec3 emissive_{0.0f};
    bool transparent_ = false;
};

}  // namespace eng
