#pragma once
// Colliders: the shapes the physics world knows. A collider follows its object's
// world pose and scale (the whole parent chain). It belongs to the nearest
// RigidBody on its object or an ancestor (`attachedRigidbody`); without one it is
// static, and becomes a moving collider once its transform is changed.
//
// A trigger takes part in no collision response: it reports overlaps
// (OnTriggerEnter/OnTriggerExit) instead. Solid colliders touching a dynamic
// body report OnCollisionEnter.
#include <cstdint>
#include <memory>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Component.h"

class btCollisionObject;
class btCollisionShape;

namespace eng {

class PhysicsWorld;
class RigidBody;

enum class ColliderShape : std::uint8_t { Box, Sphere, Capsule };

namespace detail {
// A collider's shape as it stands in the world, kept by the world for the exact
// tests (see Shapes.h).
struct WorldShape {
    ColliderShape kind = ColliderShape::Sphere;
    glm::vec3 center{0.0f};
    glm::quat rotation{1, 0, 0, 0};
    glm::vec3 halfExtents{0.5f};  // box
    float radius = 0.5f;          // sphere, capsule
    float halfSegment = 0.0f;     // capsule: half the distance between its cap centres
    glm::vec3 axis{0, 1, 0};      // capsule: unit world axis
    glm::vec3 aabbMin{0.0f}, aabbMax{0.0f};
};
}  // namespace detail

class Collider : public Component {
public:
    Collider();  // out of line: the Bullet members are complete only there
    ~Collider() override;

    [[nodiscard]] bool isTrigger() const { return isTrigger_; }
    void setTrigger(bool trigger);
    // Offset of the shape's centre in the object's local space (scaled with it).
    [[nodiscard]] glm::vec3 center() const { return center_; }
    void setCenter(const glm::vec3& c);
    // Layer 0..31, matched against the layer masks of queries and, for pairs of
    // colliders, against PhysicsWorld::setLayerCollision.
    [[nodiscard]] int layer() const { return layer_; }
    void setLayer(int layer);

    [[nodiscard]] virtual ColliderShape shape() const = 0;
    // The body this collider moves with (on its object or the nearest ancestor), or nullptr.
    [[nodiscard]] RigidBody* attachedRigidbody() const;
    [[nodiscard]] const std::string& name() const;

    void OnEnable() override;
    void OnDisable() override;

protected:
    // Shape parameters changed: the world rebuilds the shape before its next use.
    void markShapeDirty();

private:
    friend class PhysicsWorld;
    friend class RigidBody;

    bool isTrigger_ = false;
    glm::vec3 center_{0.0f};
    int layer_ = 0;

    // State kept by the world while registered.
    PhysicsWorld* world_ = nullptr;
    int slot_ = -1;                 // index in the world's collider table
    std::uint64_t serial_ = 0;      // registration order, for deterministic reports
    RigidBody* body_ = nullptr;     // attached body, refreshed by the world
    bool primary_ = false;          // the body's own btRigidBody carries this shape
    bool attachmentKnown_ = false;  // body_ worked out since it was registered
    bool moving_ = false;           // static collider whose transform has changed
    bool shapeDirty_ = true;
    glm::vec3 syncedScale_{0.0f};                  // world scale the shape was built for
    detail::WorldShape worldShape_;                // kept by the collider: read at every step
    std::unique_ptr<btCollisionShape> btShape_;
    std::unique_ptr<btCollisionObject> btObject_;  // null when primary
    glm::mat4 syncedPose_{0.0f};                   // object world matrix last seen
};

class BoxCollider final : public Collider {
public:
    [[nodiscard]] ColliderShape shape() const override { return ColliderShape::Box; }
    // Full edge lengths in local units.
    [[nodiscard]] glm::vec3 size() const { return size_; }
    void setSize(const glm::vec3& s);

private:
    glm::vec3 size_{1.0f};
};

class SphereCollider final : public Collider {
public:
    [[nodiscard]] ColliderShape shape() const override { return ColliderShape::Sphere; }
    // Radius in local units; scaled by the largest axis of the world scale.
    // May change every frame: the world picks it up at its next step or query.
    [[nodiscard]] float radius() const { return radius_; }
    void setRadius(float r);

private:
    float radius_ = 0.5f;
};

class CapsuleCollider final : public Collider {
public:
    [[nodiscard]] ColliderShape shape() const override { return ColliderShape::Capsule; }
    [[nodiscard]] float radius() const { return radius_; }
    void setRadius(float r);
    // Total length along `direction`, caps included; never less than 2 * radius.
    [[nodiscard]] float height() const { return height_; }
    void setHeight(float h);
    // Axis of the capsule: 0 = x, 1 = y (default), 2 = z.
    [[nodiscard]] int direction() const { return direction_; }
    void setDirection(int axis);

private:
    float radius_ = 0.5f;
    float height_ = 2.0f;
    int direction_ = 1;
};

}  // namespace eng
