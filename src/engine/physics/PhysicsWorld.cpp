// The physics world: its settings, registration of colliders, bodies and joints,
// the step in order, and the queries. Sections:
//   the world and its settings
//   registration
//   the step
//   queries
#include "engine/physics/PhysicsWorldImpl.h"

#include <cstdlib>
#include <functional>
#include <limits>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/physics/Shapes.h"

namespace eng {

using namespace detail;

// ---------------------------------------------------------------- the world and its settings

namespace {

// Whether a new world takes its fast paths: BOWHOLD_PHYSICS_FAST_PATHS=0 starts
// every world without them (to time or check the plain path), 1 or unset with them.
bool fastPathsByDefault() {
    static const bool on = [] {
        const char* v = std::getenv("BOWHOLD_PHYSICS_FAST_PATHS");
        if (!v || std::string_view(v) == "1") return true;
        if (std::string_view(v) == "0") return false;
        log::warn("BOWHOLD_PHYSICS_FAST_PATHS must be 0 or 1, not '{}'; the fast paths stay on", v);
        return true;
    }();
    return on;
}

}  // namespace

PhysicsWorld::Impl::Impl(PhysicsWorld& w) : owner(w) {
    broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&pairFilter);
    setFastPaths(fastPathsByDefault());
}

void PhysicsWorld::Impl::setFastPaths(bool on) {
    fastPaths = on;
    world.fastPaths = on;
    pairCache.indexed = on;
    // Fast path: static and moving colliders update their own bounds when they
    // move, so only active objects are bounded again at each step.
    world.setForceUpdateAllAabbs(!on);
    dispatcher.setNearCallback(on ? nearCallback : btCollisionDispatcher::defaultNearCallback);
    checkAll = true;
    owner.markAttachmentsDirty();
    repairAll();
}

void PhysicsWorld::Impl::repairAll() {
    for (Collider* c : colliders)
        if (c) dirty(*c);
    for (RigidBody* b : bodies)
        if (b) dirty(*b);
    layersSeen = layerGeneration;
}

PhysicsWorld::PhysicsWorld(Scene& scene) : scene_(scene), impl_(std::make_unique<Impl>(*this)) {
    impl_->world.setGravity(bt(gravity_));
}

PhysicsWorld::~PhysicsWorld() {
    // Objects normally leave first (the scene destroys them before its systems);
    // whatever is still registered is let go here, joints before their bodies.
    for (Joint* j : impl_->joints)
        if (j) removeJoint(*j);
    for (RigidBody* b : impl_->bodies)
        if (b) removeBody(*b);
    for (Collider* c : impl_->colliders)
        if (c) removeCollider(*c);
}

void PhysicsWorld::setGravity(const glm::vec3& g) {
    if (!finite(g)) {
        log::error("physics: gravity must be finite");
        return;
    }
    gravity_ = g;
    impl_->world.setGravity(bt(g));
    // Bodies copy the world's gravity when they are added; update those already in.
    for (RigidBody* b : impl_->bodies)
        if (b && b->btBody_ && b->useGravity_ && !b->builtKinematic_) {
            b->btBody_->setGravity(bt(g));
            b->btBody_->activate(true);
        }
}

std::size_t PhysicsWorld::colliderCount() const { return impl_->colliderCount; }
std::size_t PhysicsWorld::bodyCount() const { return impl_->bodyCount; }

bool PhysicsWorld::fastPaths() const { return impl_->fastPaths; }

void PhysicsWorld::setFastPaths(bool on) {
    if (on != impl_->fastPaths) impl_->setFastPaths(on);
}

// ---------------------------------------------------------------- registration

void PhysicsWorld::addCollider(Collider& c) {
    if (c.world_) return;
    c.world_ = this;
    c.slot_ = Impl::takeSlot(impl_->colliders, impl_->freeColliders, &c);
    if (c.serial_ == 0) c.serial_ = impl_->nextSerial++;
    c.body_ = nullptr;
    c.primary_ = false;
    c.attachmentKnown_ = false;
    c.shapeDirty_ = true;
    impl_->dirtyColliders.push_back(c.slot_);
    impl_->collidersOn[&c.gameObject()].push_back(&c);
    impl_->collidersChangedOn.push_back(&c.gameObject());
    ++impl_->colliderCount;
    markAttachmentsDirty();
}

void PhysicsWorld::removeCollider(Collider& c) {
    if (c.world_ != this) return;
    if (c.primary_ && c.body_) {
        // The body carries this collider's shape: it is rebuilt without it.
        impl_->takeDownBody(*c.body_);
        c.body_->shapeCollider_ = nullptr;
        impl_->dirty(*c.body_);
    }
    if (c.btObject_) {
        impl_->wakeSleepersAround(*c.btObject_);
        impl_->world.removeCollisionObject(c.btObject_.get());
    }
    c.btObject_.reset();
    c.btShape_.reset();
    impl_->markOwnObject(c, Impl::kNone);
    Impl::releaseSlot(impl_->colliders, impl_->freeColliders, c);
    Impl::forget(impl_->collidersOn, c);
    impl_->collidersChangedOn.push_back(&c.gameObject());
    c.body_ = nullptr;
    c.primary_ = false;
    --impl_->colliderCount;
    markAttachmentsDirty();
}

void PhysicsWorld::addBody(RigidBody& b) {
    if (b.world_) return;
    b.world_ = this;
    b.slot_ = Impl::takeSlot(impl_->bodies, impl_->freeBodies, &b);
    b.dirty_ = true;
    impl_->dirtyBodies.push_back(b.slot_);
    impl_->bodiesOn[&b.gameObject()].push_back(&b);
    impl_->collidersChangedOn.push_back(&b.gameObject());
    impl_->checkBelow(b.gameObject());
    ++impl_->bodyCount;
    markAttachmentsDirty();
}

void PhysicsWorld::removeBody(RigidBody& b) {
    if (b.world_ != this) return;
    impl_->takeDownBody(b);
    if (b.shapeCollider_) b.shapeCollider_->primary_ = false;
    b.shapeCollider_ = nullptr;
    auto release = [&](Collider& c) {
        if (c.body_ != &b) return;
        c.body_ = nullptr;
        c.primary_ = false;
        impl_->dirty(c);
        c.attachmentKnown_ = false;  // perhaps a body further up's now
        impl_->collidersChangedOn.push_back(&c.gameObject());
    };
    // One of its colliders that left it since the last refresh is attached again
    // before anything reads its body.
    impl_->forEachColliderOf(b, release);
    Impl::releaseSlot(impl_->bodies, impl_->freeBodies, b);
    Impl::forget(impl_->bodiesOn, b);
    --impl_->bodyCount;
    markAttachmentsDirty();
}

void PhysicsWorld::addJoint(Joint& j) {
    if (j.world_) return;
    j.world_ = this;
    j.slot_ = Impl::takeSlot(impl_->joints, impl_->freeJoints, &j);
    // A kinematic body without a shape of its own is built only once a joint needs
    // it, and a body the world moves itself is handed to Bullet's dynamics then.
    for (RigidBody* rb : {j.gameObject().getComponent<RigidBody>(), j.connected_.get()})
        if (rb && rb->world_ == this && (!rb->btBody_ || rb->coasting_)) impl_->dirty(*rb);
    markBuildPending();
}

void PhysicsWorld::removeJoint(Joint& j) {
    if (j.world_ != this) return;
    impl_->takeDownJoint(j);
    Impl::releaseSlot(impl_->joints, impl_->freeJoints, j);
}

void PhysicsWorld::markDirty(Collider& c) { impl_->dirty(c); }
void PhysicsWorld::markDirty(RigidBody& b) { impl_->dirty(b); }

void PhysicsWorld::onParentChanged(Transform& t) {
    if (impl_->colliderCount == 0) return;
    impl_->checkBelow(t.gameObject());
    markAttachmentsDirty();
}

void PhysicsWorld::onSceneCleared() {
    impl_->subtreesToCheck.clear();
    impl_->triggerPairs.clear();
    impl_->contactKeys.clear();
}

// ---------------------------------------------------------------- the step

void PhysicsWorld::setLayerCollision(int a, int b, bool collide) {
    if (a < 0 || a > 31 || b < 0 || b > 31) {
        log::error("physics: layers {} and {} must both be in 0..31", a, b);
        return;
    }
    if (layersCollide(a, b) == collide) return;
    const auto flip = [collide](std::uint32_t& mask, int bit) {
        mask = collide ? mask | (1u << bit) : mask & ~(1u << bit);
    };
    flip(layerMasks[static_cast<std::size_t>(a)], b);
    flip(layerMasks[static_cast<std::size_t>(b)], a);
    ++layerGeneration;
}

bool PhysicsWorld::layersCollide(int a, int b) { return (layerMasks[static_cast<std::size_t>(a & 31)] >> (b & 31)) & 1u; }

void PhysicsWorld::fixedStep(float dt) {
    if (!(dt > 0.0f)) return;
    // What changed since the last step is built (a new layer table rebuilds all),
    // then brought to its transforms' poses; a pose that needs a new shape (a
    // change of scale, a static collider that moved) is built again after.
    if (impl_->layersSeen != layerGeneration) impl_->repairAll();
    if (buildPending_) impl_->build();
    impl_->stepSeconds = dt;
    impl_->syncPosesFromTransforms(Impl::Sync::BeforeStep);
    if (buildPending_) impl_->build();
    // The bodies the world moves itself go first, so that Bullet bounds them
    // where the step takes them; then Bullet's step, and its poses written back.
    impl_->world.lookAhead = static_cast<float>(kRoomySteps) * dt;
    impl_->world.stepTime = dt;
    impl_->coast(dt);
    impl_->world.stepSimulation(dt, 0);
    impl_->writeBackDynamicBodies();
    // What touched, read from the poses just written: sweeps first, as their
    // hits join the trigger pairs.
    std::vector<Impl::Sweep> sweeps = impl_->sweepFastBodies();
    const std::vector<Impl::Pair> pairs = impl_->gatherTriggerPairs(sweeps);
    const std::vector<Impl::Contact> contacts = impl_->gatherContacts();
    // Game code runs from here on, never inside the simulation.
    impl_->dispatch(sweeps, pairs, contacts);
}

void PhysicsWorld::syncTransforms() {
    if (impl_->layersSeen != layerGeneration) impl_->repairAll();
    if (buildPending_) impl_->build();
    impl_->syncPosesFromTransforms(Impl::Sync::ForQueries);
    if (buildPending_) impl_->build();
}

// ---------------------------------------------------------------- queries

namespace {

struct RayCollector : btBroadphaseRayCallback {
    const PhysicsWorld::Impl* impl = nullptr;
    glm::vec3 origin{0.0f}, dir{0.0f};
    float limit = 0.0f;
    LayerMask layers = kAllLayers;
    bool includeTriggers = true;
    RaycastHit best;
    bool found = false;
    bool process(const btBroadphaseProxy* proxy) override {
        Collider* c = impl->colliderOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        if (!c || !impl->accepts(*c, layers, includeTriggers)) return true;
        float t;
        glm::vec3 n;
        if (!detail::raycast(PhysicsWorld::Impl::shapeOf(*c), origin, dir, limit, t, n)) return true;
        // Equal distances go to the earlier collider, so results do not depend on tree order.
        if (found && t == best.distance && PhysicsWorld::Impl::serialOf(*c) > PhysicsWorld::Impl::serialOf(*best.collider))
            return true;
        limit = std::nextafter(t, std::numeric_limits<float>::infinity());
        best = RaycastHit{c, origin + dir * t, n, t};
        found = true;
        return true;
    }
};

struct SphereCollector : btBroadphaseAabbCallback {
    const PhysicsWorld::Impl* impl = nullptr;
    glm::vec3 center{0.0f};
    float radius = 0.0f;
    LayerMask layers = kAllLayers;
    bool includeTriggers = true;
    bool stopAtFirst = false;
    std::vector<Collider*> found;
    bool process(const btBroadphaseProxy* proxy) override {
        if (stopAtFirst && !found.empty()) return false;
        Collider* c = impl->colliderOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        if (!c || !impl->accepts(*c, layers, includeTriggers)) return true;
        if (detail::distanceTo(PhysicsWorld::Impl::shapeOf(*c), center) <= radius) found.push_back(c);
        return true;
    }
};

}  // namespace

bool PhysicsWorld::raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, RaycastHit& hit,
                           LayerMask layers, bool includeTriggers) {
    const float len = glm::length(direction);
    if (!finite(origin) || !(len > 0.0f) || !std::isfinite(len) || !(maxDistance > 0.0f)) return false;
    if (buildPending_) impl_->build();
    RayCollector cb;
    cb.impl = impl_.get();
    cb.origin = origin;
    cb.dir = direction / len;
    cb.limit = std::min(maxDistance, kFarDistance);
    cb.layers = layers;
    cb.includeTriggers = includeTriggers;
    const btVector3 d = bt(cb.dir);
    for (int i = 0; i < 3; ++i) {
        cb.m_rayDirectionInverse[i] = d[i] == 0 ? btScalar(BT_LARGE_FLOAT) : btScalar(1) / d[i];
        cb.m_signs[i] = cb.m_rayDirectionInverse[i] < 0;
    }
    cb.m_lambda_max = cb.limit;
    impl_->broadphase.rayTest(bt(origin), bt(origin + cb.dir * cb.limit), cb);
    if (cb.found) hit = cb.best;
    return cb.found;
}

bool PhysicsWorld::checkSphere(const glm::vec3& center, float radius, LayerMask layers, bool includeTriggers) {
    if (!finite(center) || !(radius >= 0.0f) || !std::isfinite(radius)) return false;
    if (buildPending_) impl_->build();
    SphereCollector cb;
    cb.impl = impl_.get();
    cb.center = center;
    cb.radius = radius;
    cb.layers = layers;
    cb.includeTriggers = includeTriggers;
    cb.stopAtFirst = true;
    impl_->broadphase.aabbTest(bt(center - glm::vec3(radius)), bt(center + glm::vec3(radius)), cb);
    return !cb.found.empty();
}

std::vector<Collider*> PhysicsWorld::overlapSphere(const glm::vec3& center, float radius, LayerMask layers,
                                                   bool includeTriggers) {
    if (!finite(center) || !(radius >= 0.0f) || !std::isfinite(radius)) return {};
    if (buildPending_) impl_->build();
    SphereCollector cb;
    cb.impl = impl_.get();
    cb.center = center;
    cb.radius = radius;
    cb.layers = layers;
    cb.includeTriggers = includeTriggers;
    impl_->broadphase.aabbTest(bt(center - glm::vec3(radius)), bt(center + glm::vec3(radius)), cb);
    std::sort(cb.found.begin(), cb.found.end(),
              [](Collider* x, Collider* y) { return Impl::serialOf(*x) < Impl::serialOf(*y); });
    return std::move(cb.found);
}

namespace {

struct ClosestSweep : btCollisionWorld::ClosestConvexResultCallback {
    ClosestSweep(const btVector3& from, const btVector3& to) : ClosestConvexResultCallback(from, to) {}
    const PhysicsWorld::Impl* impl = nullptr;
    std::function<bool(const Collider&)> wanted;
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const Collider* c = impl->colliderOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        return c && wanted(*c);
    }
};

}  // namespace

bool PhysicsWorld::sphereCast(const glm::vec3& origin, float radius, const glm::vec3& direction, float maxDistance,
                              RaycastHit& hit, LayerMask layers, bool includeTriggers) {
    const float len = glm::length(direction);
    if (!finite(origin) || !(len > 0.0f) || !std::isfinite(len) || !(maxDistance > 0.0f) || !(radius > 0.0f) ||
        !std::isfinite(radius))
        return false;
    if (buildPending_) impl_->build();
    const glm::vec3 dir = direction / len;
    const float dist = std::min(maxDistance, kFarDistance);
    const glm::vec3 to = origin + dir * dist;
    ClosestSweep cb(bt(origin), bt(to));
    cb.impl = impl_.get();
    cb.wanted = [&](const Collider& c) {
        return impl_->accepts(c, layers, includeTriggers) && detail::distanceTo(Impl::shapeOf(c), origin) > radius;
    };
    btSphereShape sphere(radius);
    const btQuaternion id = btQuaternion::getIdentity();
    impl_->world.convexSweepTest(&sphere, btTransform(id, bt(origin)), btTransform(id, bt(to)), cb);
    if (!cb.hasHit()) return false;
    hit.collider = impl_->colliderOf(cb.m_hitCollisionObject);
    hit.point = gl(cb.m_hitPointWorld);
    hit.normal = glm::normalize(gl(cb.m_hitNormalWorld));
    hit.distance = static_cast<float>(cb.m_closestHitFraction) * dist;
    return hit.collider != nullptr;
}


}  // namespace eng
