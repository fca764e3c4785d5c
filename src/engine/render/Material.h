#pragma once
// Material: how a surface is shaded. A renderer owns its material instances by
// value, so tinting one enemy's material never tints another's.
#include <glm/glm.hpp>

namespace eng {

// A procedural surface drawn over the colour; its texture offset moves it.
enum class SurfacePattern : int {
    None = 0,
    Water = 1,  // ripples with light crests over the ground plane
};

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
    // A rim of light along the outline as the camera sees it, 0 (none) to 1:
    // faces turned edge-on to the view brighten, so a figure stands out from
    // ground of its own colour.
    [[nodiscard]] float rim() const { return rim_; }
    void setRim(float strength) { rim_ = strength; }
    // Alpha-blended: drawn after every opaque surface, farthest first, casting no shadow.
    [[nodiscard]] bool transparent() const { return transparent_; }
    void setTransparent(bool transparent) { transparent_ = transparent; }
    [[nodiscard]] SurfacePattern pattern() const { return pattern_; }
    void setPattern(SurfacePattern pattern) { pattern_ = pattern; }
    // Where the pattern's tiling starts, in tiles (1 moves it by one whole tile);
    // scrolling water writes it every frame.
    [[nodiscard]] const glm::vec2& mainTextureOffset() const { return textureOffset_; }
    void setMainTextureOffset(const glm::vec2& offset) { textureOffset_ = offset; }

    friend bool operator==(const Material&, const Material&) = default;

private:
    glm::vec4 color_{1.0f};
    glm::vec3 emissive_{0.0f};
    float rim_ = 0.0f;
    bool transparent_ = false;
    SurfacePattern pattern_ = SurfacePattern::None;
    glm::vec2 textureOffset_{0.0f};
};

}  // namespace eng
