/*
 * Turns a camera's pose and lens settings into view and projection matrices, and converts points
 * between the world and Screen pixels. Nothing is cached: each conversion reads the transform and
 * Screen size afresh. Enabling a camera adds it to the scene's RenderWorld, whose list the
 * main-camera lookup searches in order.
 */
#include "engine/render/Camera.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/render/RenderWorld.h"

namespace eng {

Camera* Camera::main(Scene& scene) {
    auto* world = scene.findSystem<RenderWorld>();
    if (!world) return nullptr;
    for (Camera* c : world->cameras())
        if (c->isMain() || c->gameObject().tag() == kMainTag) return c;
    return nullptr;
}

void Camera::setFieldOfView(float degrees) { fieldOfView_ = std::clamp(degrees, 1.0f, 179.0f); }

void Camera::setClipPlanes(float nearClip, float farClip) {
    // The near plane is settled first because the far one is measured against it: (10, 5) becomes
    // 10 and 10.01.
    near_ = std::max(nearClip, 1e-4f);
    far_ = std::max(farClip, near_ * 1.001f);
}

float Camera::aspect() const {
    return Screen::height > 0 ? static_cast<float>(Screen::width) / static_cast<float>(Screen::height) : 1.0f;
}

glm::mat4 Camera::viewMatrix() const {
    // The inverse of the camera's pose; its scale is ignored so a scaled parent
    // never distorts the view.
    const Transform& t = transform();
    const glm::mat4 rotation = glm::mat4_cast(glm::conjugate(t.rotation()));
    // translate multiplies on the right, so a point is moved by -position first and then turned.
    return glm::translate(rotation, -t.position());
}

glm::mat4 Camera::projectionMatrix() const {
    // Camera space is left-handed (+z forward), as the world is.
    return glm::perspectiveLH_NO(glm::radians(fieldOfView_), aspect(), near_, far_);
}

glm::vec3 Camera::worldToScreenPoint(const glm::vec3& world) const {
    const glm::vec4 view = viewMatrix() * glm::vec4(world, 1.0f);
    const glm::vec4 clip = projectionMatrix() * view;
    // For this projection clip.w equals the view depth, so a point level with the camera would
    // divide by zero. Negative values behind the camera are kept.
    const float w = std::abs(clip.w) > 1e-12f ? clip.w : 1e-12f;
    const glm::vec2 ndc = glm::vec2(clip) / w;
    return {(ndc.x * 0.5f + 0.5f) * static_cast<float>(Screen::width),
            (ndc.y * 0.5f + 0.5f) * static_cast<float>(Screen::height), view.z};
}

glm::vec3 Camera::screenToWorldPoint(const glm::vec3& screen) const {
    // Undoes the projection without inverting a matrix: at 60 degrees tanHalf is about 0.577, so
    // the top edge 10 units ahead lies about 5.77 up.
    const float tanHalf = std::tan(glm::radians(fieldOfView_) * 0.5f);
    const glm::vec2 ndc{screen.x / static_cast<float>(std::max(Screen::width, 1)) * 2.0f - 1.0f,
                        screen.y / static_cast<float>(std::max(Screen::height, 1)) * 2.0f - 1.0f};
    const glm::vec3 local{ndc.x * tanHalf * aspect() * screen.z, ndc.y * tanHalf * screen.z, screen.z};
    return transform().position() + transform().rotation() * local;
}

Ray Camera::screenPointToRay(const glm::vec2& pixel) const {
    const glm::vec3 origin = transform().position();
    // Any positive depth gives the same direction; 1 keeps the difference from being zero.
    const glm::vec3 far = screenToWorldPoint({pixel, 1.0f});
    return {origin, glm::normalize(far - origin)};
}

void Camera::OnEnable() { scene().system<RenderWorld>().add(*this); }
void Camera::OnDisable() { scene().system<RenderWorld>().remove(*this); }

}  // namespace eng
