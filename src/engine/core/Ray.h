#pragma once
// A half-line in world space: what a camera casts through a pixel and what a
// physics ray cast takes.
#include <glm/glm.hpp>

namespace eng {

struct Ray {
    glm::vec3 origin{0.0f};
    glm::vec3 direction{0.0f, 0.0f, 1.0f};  // unit length
    // The point `distance` world units along the ray.
    [[nodiscard]] glm::vec3 point(float distance) const { return origin + direction * distance; }
};

}  // namespace eng
