/*
 * Keeps a body's settings and velocities and passes changes on to the physics world and Bullet.
 * Setters refuse bad input and keep the old value; settings such as mass or drag then go through
 * markDirty, while velocities are written straight to a live dynamic Bullet body. The world link
 * lasts from OnEnable to OnDisable, and the pending velocities stand in while there is no Bullet
 * body.
 */
#include "engine/physics/RigidBody.h"

#include <BulletCollision/CollisionShapes/btCollisionShape.h>
#include <BulletDynamics/Dynamics/btRigidBody.h>

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"

namespace eng {

namespace {
btVector3 bt(const glm::vec3& v) { return {v.x, v.y, v.z}; }
glm::vec3 gl(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
bool finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
}  // namespace

RigidBody::RigidBody() = default;

RigidBody::~RigidBody() {
    if (world_) world_->removeBody(*this);
}

void RigidBody::OnEnable() { scene().system<PhysicsWorld>().addBody(*this); }

void RigidBody::OnDisable() {
    if (world_) world_->removeBody(*this);
}

void RigidBody::markDirty() {
    // Without a world there is nobody to notify, so the flag alone records the change.
    if (world_)
        world_->markDirty(*this);
    else
        dirty_ = true;
}

void RigidBody::setMass(float kg) {
    // The finite test is needed because NaN compares false with everything and would pass the `<=
    // 0` check.
    if (!std::isfinite(kg) || kg <= 0.0f) {
        log::error("rigid body on '{}': mass must be above zero (got {})", gameObject().name(), kg);
        return;
    }
    if (kg == mass_) return;
    mass_ = kg;
    markDirty();
}

void RigidBody::setUseGravity(bool on) {
    if (on == useGravity_) return;
    useGravity_ = on;
    markDirty();
}

void RigidBody::setKinematic(bool on) {
    if (on == isKinematic_) return;
    isKinematic_ = on;
    markDirty();
}

void RigidBody::setDrag(float d) {
    // Zero is valid here, unlike for mass.
    if (!std::isfinite(d) || d < 0.0f) {
        log::error("rigid body on '{}': drag must not be negative (got {})", gameObject().name(), d);
        return;
    }
    drag_ = d;
    markDirty();
}

void RigidBody::setAngularDrag(float d) {
    if (!std::isfinite(d) || d < 0.0f) {
        log::error("rigid body on '{}': angular drag must not be negative (got {})", gameObject().name(), d);
        return;
    }
    angularDrag_ = d;
    markDirty();
}

glm::vec3 RigidBody::velocity() const {
    if (btBody_) return gl(btBody_->getLinearVelocity());
    // The mode last built decides, not isKinematic_, so a fresh setKinematic shows here only after
    // the rebuild.
    return world_ && builtKinematic_ ? motionVelocity_ : pendingVelocity_;
}

void RigidBody::setVelocity(const glm::vec3& v) {
    if (!finite(v)) {
        log::error("rigid body on '{}': velocity must be finite", gameObject().name());
        return;
    }
    if (isKinematic_) return;  // a kinematic body moves with its transform only
    // Stored even when Bullet takes it below: between setKinematic(false) and the rebuild,
    // builtKinematic_ is still true and this is the only place the value goes.
    pendingVelocity_ = v;
    if (btBody_ && !builtKinematic_) {
        btBody_->setLinearVelocity(bt(v));
        // Setting a velocity does not wake a sleeping Bullet body, so a nonzero one must; zero
        // lets it sleep on.
        if (v != glm::vec3(0.0f)) btBody_->activate(true);
    }
}

glm::vec3 RigidBody::angularVelocity() const {
    if (btBody_) return gl(btBody_->getAngularVelocity());
    return world_ && builtKinematic_ ? motionAngularVelocity_ : pendingAngularVelocity_;
}

void RigidBody::setAngularVelocity(const glm::vec3& w) {
    if (!finite(w)) {
        log::error("rigid body on '{}': angular velocity must be finite", gameObject().name());
        return;
    }
    if (isKinematic_) return;
    pendingAngularVelocity_ = w;
    if (btBody_ && !builtKinematic_) {
        btBody_->setAngularVelocity(bt(w));
        if (w != glm::vec3(0.0f)) btBody_->activate(true);
    }
}

// At (1,0,0), adding (0,2,0) sets (1,2,0). Going through setVelocity means kinematic bodies ignore
// it and a non-finite sum is refused.
void RigidBody::addVelocity(const glm::vec3& dv) { setVelocity(velocity() + dv); }

}  // namespace eng
