/*
 * Enters an enabled light in its scene's RenderWorld and takes it out when disabled, keeps shadow
 * strength within 0..1, and derives the light's direction from the transform.
 */
#include "engine/render/Light.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/render/RenderWorld.h"

namespace eng {

void Light::setShadowStrength(float strength) { shadowStrength_ = std::clamp(strength, 0.0f, 1.0f); }

glm::vec3 Light::direction() const { return glm::normalize(transform().forward()); }

void Light::OnEnable() { scene().system<RenderWorld>().add(*this); }
void Light::OnDisable() { scene().system<RenderWorld>().remove(*this); }

}  // namespace eng
