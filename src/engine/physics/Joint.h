#pragma once
// Joints between two rigid bodies (ragdoll limbs). A joint lives on an object with
// a RigidBody and ties it to `connectedBody` (or to the world when that is empty).
// The anchor and axis are in the object's local space; the joint is built at the
// next physics step once both bodies are in the world, with the bodies where they
// stand then, and taken down when either body leaves.
#include <memory>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

class btRigidBody;
class btTypedConstraint;

namespace eng {

class PhysicsWorld;
class RigidBody;

class Joint : public Component {
public:
    Joint();  // out of line: the Bullet members are complete only there
    ~Joint() override;

    [[nodiscard]] RigidBody* connectedBody() const { return connected_.get(); }
    void setConnectedBody(RigidBody* body);
    [[nodiscard]] glm::vec3 anchor() const { return anchor_; }
    void setAnchor(const glm::vec3& a);
    // The hinge axis, or the twist axis of a cone-twist joint.
    [[nodiscard]] glm::vec3 axis() const { return axis_; }
    void setAxis(const glm::vec3& a);
    // Whether the two bodies may still collide with each other (off by default).
    [[nodiscard]] bool enableCollision() const { return enableCollision_; }
    void setEnableCollision(bool on);
    // True while the joint holds in the world.
    [[nodiscard]] bool built() const { return constraint_ != nullptr; }

    void OnEnable() override;
    void OnDisable() override;

protected:
    // Makes the Bullet constraint; both bodies exist (b may be null: the world).
    virtual std::unique_ptr<btTypedConstraint> make(RigidBody& a, RigidBody* b) const = 0;
    void markDirty();
    // The Bullet body of a body in the world, for the derived joints.
    [[nodiscard]] static btRigidBody& bulletBody(RigidBody& body);

private:
    friend class PhysicsWorld;
    Ref<RigidBody> connected_;
    glm::vec3 anchor_{0.0f};
    glm::vec3 axis_{1.0f, 0.0f, 0.0f};
    bool enableCollision_ = false;

    PhysicsWorld* world_ = nullptr;
    int slot_ = -1;
    Ref<RigidBody> builtA_, builtB_;
    std::unique_ptr<btTypedConstraint> constraint_;
};

// Turns about one axis, optionally between two angles.
class HingeJoint final : public Joint {
public:
    // Limits in degrees about the axis, relative to the pose when the joint is built.
    void setLimits(float lowerDegrees, float upperDegrees);
    void clearLimits();
    [[nodiscard]] bool useLimits() const { return useLimits_; }
    [[nodiscard]] float lowerLimit() const { return lower_; }
    [[nodiscard]] float upperLimit() const { return upper_; }

protected:
    std::unique_ptr<btTypedConstraint> make(RigidBody& a, RigidBody* b) const override;

private:
    bool useLimits_ = false;
    float lower_ = 0.0f, upper_ = 0.0f;
};

// Swings within a cone about the twist axis and twists about it within a range.
class ConeTwistJoint final : public Joint {
public:
    // Half-angles in degrees: the two swing spans and the twist span.
    void setLimits(float swing1Degrees, float swing2Degrees, float twistDegrees);
    [[nodiscard]] float swing1() const { return swing1_; }
    [[nodiscard]] float swing2() const { return swing2_; }
    [[nodiscard]] float twist() const { return twist_; }

protected:
    std::unique_ptr<btTypedConstraint> make(RigidBody& a, RigidBody* b) const override;

private:
    float swing1_ = 45.0f, swing2_ = 45.0f, twist_ = 30.0f;
};

}  // namespace eng
