/*
 * Guards collider settings and ties registration in PhysicsWorld to the enabled state. Setters
 * ignore unchanged values and, where a value has a valid range, refuse bad ones before storing
 * anything. An accepted change goes through markShapeDirty(), so the setters themselves never
 * touch a Bullet shape.
 */
#include "engine/physics/Collider.h"

#include <BulletCollision/CollisionDispatch/btCollisionObject.h>
#include <BulletCollision/CollisionShapes/btCollisionShape.h>

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/Shapes.h"

namespace eng {

namespace {
// Sizes must be finite and not negative; a bad value is refused with a log line.
bool validSize(float v, const char* what, const Collider& c) {
    // Zero is accepted; NaN and infinity fail the finite test.
    if (std::isfinite(v) && v >= 0.0f) return true;
    log::error("collider on '{}': {} must be finite and not negative (got {})", c.gameObject().name(), what, v);
    return false;
}
}  // namespace

Collider::Collider() = default;

Collider::~Collider() {
    // The world's table holds plain pointers, so a collider destroyed while registered must be
    // taken out first.
    if (world_) world_->removeCollider(*this);
}

void Collider::OnEnable() { scene().system<PhysicsWorld>().addCollider(*this); }

void Collider::OnDisable() {
    if (world_) world_->removeCollider(*this);
}

void Collider::markShapeDirty() {
    // A registered collider is reported to its world; outside one the flag alone records the
    // change.
    if (world_)
        world_->markDirty(*this);
    else
        shapeDirty_ = true;
}

void Collider::setTrigger(bool trigger) {
    if (trigger == isTrigger_) return;
    isTrigger_ = trigger;
    markShapeDirty();
}

void Collider::setCenter(const glm::vec3& c) {
    // This also keeps NaN from reaching the comparison below, where it would never equal itself
    // and every call would count as a change.
    if (!std::isfinite(c.x) || !std::isfinite(c.y) || !std::isfinite(c.z)) {
        log::error("collider on '{}': centre must be finite", gameObject().name());
        return;
    }
    if (c == center_) return;
    center_ = c;
    markShapeDirty();
}

void Collider::setLayer(int layer) {
    // LayerMask has 32 bits with bit n for layer n, so a layer outside this range has no bit.
    if (layer < 0 || layer > 31) {
        log::error("collider on '{}': layer {} is outside 0..31", gameObject().name(), layer);
        return;
    }
    if (layer == layer_) return;
    layer_ = layer;
    markShapeDirty();  // which colliders it may pair with changes
}

RigidBody* Collider::attachedRigidbody() const {
    // body_ is the world's cached answer and is used only while no attachment change is pending.
    if (world_ && world_->attachmentsCurrent()) return body_;
    // Not in a world (disabled), or bodies came or went or parents changed since
    // the world last looked: answer from the hierarchy.
    for (Transform* t = &transform(); t; t = t->parent())
        if (auto* b = t->gameObject().getComponent<RigidBody>(); b && b->isActiveAndEnabled()) return b;
    return nullptr;
}

const std::string& Collider::name() const { return gameObject().name(); }

void BoxCollider::setSize(const glm::vec3& s) {
    // All axes are checked before any is stored, so a bad size leaves the old one whole. The test
    // stops at the first failure: (2, -1, -3) logs only size.y.
    if (!validSize(s.x, "size.x", *this) || !validSize(s.y, "size.y", *this) || !validSize(s.z, "size.z", *this))
        return;
    if (s == size_) return;
    size_ = s;
    markShapeDirty();
}

void SphereCollider::setRadius(float r) {
    if (!validSize(r, "radius", *this) || r == radius_) return;
    radius_ = r;
    markShapeDirty();
}

void CapsuleCollider::setRadius(float r) {
    if (!validSize(r, "radius", *this) || r == radius_) return;
    radius_ = r;
    markShapeDirty();
}

void CapsuleCollider::setHeight(float h) {
    if (!validSize(h, "height", *this) || h == height_) return;
    height_ = h;
    markShapeDirty();
}

void CapsuleCollider::setDirection(int axis) {
    if (axis < 0 || axis > 2) {
        log::error("capsule on '{}': direction {} is not 0, 1 or 2", gameObject().name(), axis);
        return;
    }
    if (axis == direction_) return;
    direction_ = axis;
    markShapeDirty();
}

GameObject& Collision::gameObject() const { return collider->gameObject(); }

// Looked up at the time of the call, not when the ray was cast, so later changes to the hierarchy
// show in the answer.
RigidBody* RaycastHit::rigidbody() const { return collider ? collider->attachedRigidbody() : nullptr; }

}  // namespace eng
