/*
 * Keeps joint settings and turns them into Bullet constraints. Enabling registers the joint with
 * PhysicsWorld, and each accepted setting change removes and re-adds it so that it is rebuilt. The
 * derived make() methods place the anchor and axis in body A's frame, then carry them into body
 * B's frame through the current world transforms, which makes the pose at build time the joint's
 * reference.
 */
#include "engine/physics/Joint.h"

#include <BulletCollision/CollisionShapes/btCollisionShape.h>
#include <BulletDynamics/ConstraintSolver/btConeTwistConstraint.h>
#include <BulletDynamics/ConstraintSolver/btHingeConstraint.h>
#include <BulletDynamics/Dynamics/btRigidBody.h>

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"

namespace eng {

namespace {
btVector3 bt(const glm::vec3& v) { return {v.x, v.y, v.z}; }

// The joint's anchor in body A's frame (bodies carry no scale) and its axis.
struct Frame {
    btVector3 pivot;
    btVector3 axis;
};
Frame localFrame(const RigidBody& a, const glm::vec3& anchor, const glm::vec3& axis) {
    // Bullet bodies have no scale, so it is folded into the anchor: (0, 1, 0) on an object scaled
    // by 2 becomes (0, 2, 0). The axis is a direction and is only normalised.
    const glm::vec3 scaled = anchor * a.transform().lossyScale();
    const float len = glm::length(axis);
    const glm::vec3 unit = len > 0.0f ? axis / len : glm::vec3(1, 0, 0);
    return {bt(scaled), bt(unit)};
}

// A frame whose x axis is `axis`, at `pivot`.
btTransform frameAlong(const btVector3& pivot, const btVector3& axis) {
    btVector3 y, z;
    // Fills y and z with two unit vectors perpendicular to the axis, which must itself be unit
    // length; localFrame sees to that.
    btPlaneSpace1(axis, y, z);
    // The constructor takes its elements row by row, so the three axes are laid out as columns and
    // local x maps onto the joint axis. Bullet's cone-twist constraint twists about that x axis.
    btMatrix3x3 basis(axis.x(), y.x(), z.x(), axis.y(), y.y(), z.y(), axis.z(), y.z(), z.z());
    return btTransform(basis, pivot);
}
}  // namespace

Joint::Joint() = default;

Joint::~Joint() {
    if (world_) world_->removeJoint(*this);
}

void Joint::OnEnable() { scene().system<PhysicsWorld>().addJoint(*this); }

void Joint::OnDisable() {
    if (world_) world_->removeJoint(*this);
}

void Joint::markDirty() {
    // Taken down now and built again at the next step with the new settings.
    if (!world_) return;
    // The pointer is copied first because removal may clear world_, and the joint still has to be
    // added back to the same world.
    PhysicsWorld* w = world_;
    w->removeJoint(*this);
    w->addJoint(*this);
}

// Dereferences without a check, so the body must already have its Bullet body.
btRigidBody& Joint::bulletBody(RigidBody& body) { return *body.btBody_; }

// There is no test for an unchanged value in the joint setters: setting the same body again still
// rebuilds the joint and takes the current pose as its new reference. Null ties the joint to the
// world.
void Joint::setConnectedBody(RigidBody* body) {
    connected_ = body;
    markDirty();
}

void Joint::setAnchor(const glm::vec3& a) {
    anchor_ = a;
    markDirty();
}

void Joint::setAxis(const glm::vec3& a) {
    // The negated comparison also catches NaN, which a plain test for <= 0 would let through. The
    // vector need not be unit length.
    if (!(glm::length(a) > 0.0f) || !std::isfinite(glm::length(a))) {
        log::error("joint on '{}': the axis must be a finite non-zero vector", gameObject().name());
        return;
    }
    axis_ = a;
    markDirty();
}

void Joint::setEnableCollision(bool on) {
    enableCollision_ = on;
    markDirty();
}

void HingeJoint::setLimits(float lowerDegrees, float upperDegrees) {
    // Written as a negation so that NaN is refused as well. Equal limits are allowed.
    if (!(lowerDegrees <= upperDegrees)) {
        log::error("hinge on '{}': lower limit {} is above upper limit {}", gameObject().name(), lowerDegrees,
                   upperDegrees);
        return;
    }
    useLimits_ = true;
    lower_ = lowerDegrees;
    upper_ = upperDegrees;
    markDirty();
}

void HingeJoint::clearLimits() {
    // The stored angles stay readable through lowerLimit() and upperLimit(); only their use is
    // switched off.
    useLimits_ = false;
    markDirty();
}

std::unique_ptr<btTypedConstraint> HingeJoint::make(RigidBody& a, RigidBody* b) const {
    btRigidBody& ra = bulletBody(a);
    const Frame f = localFrame(a, anchor(), axis());
    std::unique_ptr<btHingeConstraint> hinge;
    if (b) {
        btRigidBody& rb = bulletBody(*b);
        // Maps A's frame to the world and then into B's frame. With unrotated bodies, A at x = 1
        // and B at x = 3, a pivot at 0.5 in A becomes -1.5 in B.
        const btTransform toB = rb.getWorldTransform().inverse() * ra.getWorldTransform();
        // Only the rotation applies to a direction; the translation would bend the axis.
        const btVector3 axisB = toB.getBasis() * f.axis;
        hinge = std::make_unique<btHingeConstraint>(ra, rb, f.pivot, toB * f.pivot, f.axis, axisB);
    } else {
        hinge = std::make_unique<btHingeConstraint>(ra, f.pivot, f.axis);
    }
    if (useLimits_) hinge->setLimit(glm::radians(lower_), glm::radians(upper_));
    return hinge;
}

void ConeTwistJoint::setLimits(float swing1Degrees, float swing2Degrees, float twistDegrees) {
    // All three spans are checked before any is stored. NaN needs the finite test, since it passes
    // both range comparisons.
    for (float v : {swing1Degrees, swing2Degrees, twistDegrees})
        if (!std::isfinite(v) || v < 0.0f || v > 180.0f) {
            log::error("cone-twist joint on '{}': spans must lie in 0..180 degrees", gameObject().name());
            return;
        }
    swing1_ = swing1Degrees;
    swing2_ = swing2Degrees;
    twist_ = twistDegrees;
    markDirty();
}

std::unique_ptr<btTypedConstraint> ConeTwistJoint::make(RigidBody& a, RigidBody* b) const {
    btRigidBody& ra = bulletBody(a);
    const Frame f = localFrame(a, anchor(), axis());
    const btTransform frameA = frameAlong(f.pivot, f.axis);
    std::unique_ptr<btConeTwistConstraint> cone;
    if (b) {
        btRigidBody& rb = bulletBody(*b);
        // Read right to left, this goes from the joint to A, to the world, to B. Both frames
        // therefore coincide when the joint is built, and it starts without strain.
        const btTransform frameB = rb.getWorldTransform().inverse() * ra.getWorldTransform() * frameA;
        cone = std::make_unique<btConeTwistConstraint>(ra, rb, frameA, frameB);
    } else {
        cone = std::make_unique<btConeTwistConstraint>(ra, frameA);
    }
    // Unlike the hinge, this joint is limited even if setLimits() was never called, using the
    // default spans of 45, 45 and 30 degrees.
    cone->setLimit(glm::radians(swing1_), glm::radians(swing2_), glm::radians(twist_));
    return cone;
}

}  // namespace eng
