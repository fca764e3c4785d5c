#pragma once
// RigidBody: makes its object (and the colliders on it and below it) a body of
// the physics world.
//
// Dynamic bodies are moved by the simulation and their transform follows them
// after each step; setting the transform from code teleports the body (its
// velocity is kept). Kinematic bodies follow their transform, which behaviours
// move, and push dynamic bodies out of their way; triggers see them where the
// transform put them before the step.
//
// A dynamic body's shape is the first collider on its own object; its other
// colliders (there or on children) move with it and are seen by queries and
// triggers, but take no part in its dynamics or its solid contacts. Every
// collider of a kinematic body acts as a moving solid (or trigger).
#include <memory>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Component.h"

class btRigidBody;
class btCollisionShape;

namespace eng {

class Collider;
class PhysicsWorld;

class RigidBody final : public Component {
public:
    RigidBody();  // out of line: the Bullet members are complete only there
    ~RigidBody() override;

    // Mass in kilograms, above zero (a non-positive value is refused with a log line).
    [[nodiscard]] float mass() const { return mass_; }
    void setMass(float kg);
    [[nodiscard]] bool useGravity() const { return useGravity_; }
    void setUseGravity(bool on);
    [[nodiscard]] bool isKinematic() const { return isKinematic_; }
    void setKinematic(bool on);
    // Linear velocity in world units per second. For a kinematic body it reads as
    // the motion of its last step.
    [[nodiscard]] glm::vec3 velocity() const;
    void setVelocity(const glm::vec3& v);
    // Angular velocity in radians per second about world axes.
    [[nodiscard]] glm::vec3 angularVelocity() const;
    void setAngularVelocity(const glm::vec3& w);
    // Slows the motion each second by this fraction (0 = none); angular the same.
    [[nodiscard]] float drag() const { return drag_; }
    void setDrag(float d);
    [[nodiscard]] float angularDrag() const { return angularDrag_; }
    void setAngularDrag(float d);
    // Adds a velocity change to a dynamic body (an impulse divided by mass).
    void addVelocity(const glm::vec3& dv);

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;
    friend class Joint;
    void markDirty();  // settings changed: built again before the next step

    float mass_ = 1.0f;
    bool useGravity_ = true;
    bool isKinematic_ = false;
    float drag_ = 0.0f;
    float angularDrag_ = 0.05f;
    glm::vec3 pendingVelocity_{0.0f};         // kept until the body exists
    glm::vec3 pendingAngularVelocity_{0.0f};

    // State kept by the world while registered.
    PhysicsWorld* world_ = nullptr;
    int slot_ = -1;
    int jointsBuilt_ = 0;  // built joints that hold this body, on either side
    bool dirty_ = true;                       // flags or shape changed: rebuild before the step
    bool builtKinematic_ = false;             // the mode the Bullet body was built in
    bool coasting_ = false;                   // dynamic, but moved by the world itself (a free trigger)
    Collider* shapeCollider_ = nullptr;       // the collider whose shape the body carries
    std::unique_ptr<btCollisionShape> ownShape_;  // empty or offset wrapper
    std::unique_ptr<btRigidBody> btBody_;
    glm::vec3 writtenPosition_{0.0f};         // the pose last written to the transform,
    glm::quat writtenRotation_{1, 0, 0, 0};   // read back, to tell a teleport from code
    glm::vec3 stepStartPosition_{0.0f};       // pose before the current step
    glm::quat stepStartRotation_{1, 0, 0, 0};
    glm::vec3 stepStartVelocity_{0.0f};       // for the closing speed of new contacts
    glm::vec3 motionVelocity_{0.0f};          // kinematic and kept out of Bullet: the motion
    glm::vec3 motionAngularVelocity_{0.0f};   // of its last step, as Bullet works it out
};

}  // namespace eng
