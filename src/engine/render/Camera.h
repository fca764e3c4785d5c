#pragma once
// Camera: a perspective view from its object's position along its forward (+z)
// axis, with +y up on screen. Screen points are pixels of eng::Screen with the
// origin at the bottom-left corner, so the conversions work without a window.
#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ray.h"
#include "engine/render/VisibleMember.h"

namespace eng {

enum class CameraClear {
    Sky,         // the scene's sky gradient
    SolidColor,  // clearColor()
    DepthOnly,   // keep what earlier cameras drew
};

class Camera final : public Component, public detail::VisibleMember {
public:
    // The tag that makes a camera the main one, as setMain(true) does.
    static constexpr const char* kMainTag = "MainCamera";

    // The first active-and-enabled camera, in the order cameras became so, that
    // is flagged main or tagged kMainTag, in `scene`; nullptr if none.
    [[nodiscard]] static Camera* main(Scene& scene);

    // Vertical field of view in degrees (clamped to 1..179).
    [[nodiscard]] float fieldOfView() const { return fieldOfView_; }
    void setFieldOfView(float degrees);
    // Clip planes in world units in front of the camera; 0 < near < far.
    [[nodiscard]] float nearClip() const { return near_; }
    [[nodiscard]] float farClip() const { return far_; }
    void setClipPlanes(float nearClip, float farClip);
    [[nodiscard]] CameraClear clearMode() const { return clearMode_; }
    void setClearMode(CameraClear mode) { clearMode_ = mode; }
    // RGBA 0..1, used by CameraClear::SolidColor.
    [[nodiscard]] const glm::vec4& clearColor() const { return clearColor_; }
    void setClearColor(const glm::vec4& color) { clearColor_ = color; }
    [[nodiscard]] bool isMain() const { return main_; }
    void setMain(bool main) { main_ = main; }
    // Cameras draw in order of depth, lower first (equal depths: in order of enabling).
    [[nodiscard]] int depth() const { return depth_; }
    void setDepth(int depth) { depth_ = depth; }

    // Width over height of eng::Screen.
    [[nodiscard]] float aspect() const;
    // World to camera space: x right, y up, z forward (distance in front of the camera).
    [[nodiscard]] glm::mat4 viewMatrix() const;
    // Camera space to clip space (OpenGL depth range -1..1).
    [[nodiscard]] glm::mat4 projectionMatrix() const;

    // A world point to (x, y) pixels and z = its distance in front of the camera
    // along forward, in world units (negative behind the camera, where x and y mean nothing).
    [[nodiscard]] glm::vec3 worldToScreenPoint(const glm::vec3& world) const;
    // The inverse: the world point seen at pixel (x, y) at z world units in front of the camera.
    [[nodiscard]] glm::vec3 screenToWorldPoint(const glm::vec3& screen) const;
    // The ray from the camera's position through pixel (x, y); its direction has unit length.
    [[nodiscard]] Ray screenPointToRay(const glm::vec2& pixel) const;

    void OnEnable() override;
    void OnDisable() override;

private:
    float fieldOfView_ = 60.0f;
    float near_ = 0.3f;
    float far_ = 500.0f;
    CameraClear clearMode_ = CameraClear::Sky;
    glm::vec4 clearColor_{0.2f, 0.25f, 0.3f, 1.0f};
    bool main_ = false;
    int depth_ = 0;
};

}  // namespace eng
