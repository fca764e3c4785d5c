#pragma once
// Light: a directional light (sunlight) shining along its object's forward
// (+z) axis, with a soft shadow map. The renderer uses the first one that is
// active and enabled; ambient light and fog are scene-wide (RenderSettings).
#include <glm/glm.hpp>

#include "engine/core/Colored.h"
#include "engine/core/Component.h"
#include "engine/render/VisibleMember.h"

namespace eng {

class Light final : public Component, public Colored, public detail::VisibleMember {
public:
    // RGBA 0..1 (alpha unused); colour tweens drive it (the lightning flash).
    [[nodiscard]] glm::vec4 color() const override { return color_; }
    void setColor(const glm::vec4& color) override { color_ = color; }
    // Multiplies the colour; 1 is plain daylight, 0 is off. Negative values read as 0.
    [[nodiscard]] float intensity() const { return intensity_; }
    void setIntensity(float intensity) { intensity_ = intensity < 0.0f ? 0.0f : intensity; }
    [[nodiscard]] bool shadows() const { return shadows_; }
    void setShadows(bool on) { shadows_ = on; }
    // How dark shadows are: 0 none, 1 no direct light at all in shadow.
    [[nodiscard]] float shadowStrength() const { return shadowStrength_; }
    void setShadowStrength(float strength);
    // The world direction the light travels (unit length).
    [[nodiscard]] glm::vec3 direction() const;

    void OnEnable() override;
    void OnDisable() override;

private:
    glm::vec4 color_{1.0f, 0.96f, 0.88f, 1.0f};
    float intensity_ = 1.0f;
    bool shadows_ = true;
    float shadowStrength_ = 0.75f;
};

}  // namespace eng
