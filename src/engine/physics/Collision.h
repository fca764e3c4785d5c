#pragma once
// What contact callbacks and queries hand to game code. The pointers are valid for
// the rest of the frame (destruction waits for its end); keep a Ref to hold on longer.
#include <cstdint>

#include <glm/glm.hpp>

namespace eng {

class Collider;
class RigidBody;
class GameObject;

// A set of collider layers (bit n = layer n).
using LayerMask = std::uint32_t;
inline constexpr LayerMask kAllLayers = 0xffffffffu;

// A solid contact that began in the last physics step, as seen by one side.
struct Collision {
    Collider* collider = nullptr;       // the other side's collider
    RigidBody* rigidbody = nullptr;     // the other side's body, or nullptr if static
    Collider* thisCollider = nullptr;   // the collider of the side receiving the call
    glm::vec3 point{0.0f};              // world contact point
    glm::vec3 normal{0.0f};             // unit, from the other collider toward this one
    glm::vec3 relativeVelocity{0.0f};   // this side's velocity minus the other's
    [[nodiscard]] GameObject& gameObject() const;  // the other collider's object
};

// The first thing a ray or a sweep met.
struct RaycastHit {
    Collider* collider = nullptr;
    glm::vec3 point{0.0f};    // world point on the collider's surface
    glm::vec3 normal{0.0f};   // unit surface normal at the point (against the ray)
    float distance = 0.0f;    // along the ray from its origin (for a sweep: the centre's travel)
    [[nodiscard]] RigidBody* rigidbody() const;
};

}  // namespace eng
