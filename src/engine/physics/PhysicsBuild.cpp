// Building: Bullet's shapes, collision objects, bodies and joints for what
// changed since the last build, in its broadphase groups. Sections:
//   the pair filter and the groups
//   shapes
//   taking down and building colliders, bodies and joints
#include "engine/physics/PhysicsWorldImpl.h"

#include "engine/core/Log.h"
#include "engine/physics/Shapes.h"

namespace eng {

namespace detail {

// ---------------------------------------------------------------- the pair filter and the groups

bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
    if (!PhysicsWorld::layersCollide(layerOfProxy(p0), layerOfProxy(p1))) return false;
    if (const int tag = bodyTagOf(p0); tag != 0 && tag == bodyTagOf(p1)) return false;
    if (isTriggerProxy(p0) || isTriggerProxy(p1)) return true;
    return (p0->m_collisionFilterGroup & p1->m_collisionFilterMask & kGroupBits) != 0 &&
           (p1->m_collisionFilterGroup & p0->m_collisionFilterMask & kGroupBits) != 0;
}

// ---------------------------------------------------------------- the pair cache

btBroadphasePair* PairCache::addOverlappingPair(btBroadphaseProxy* p0, btBroadphaseProxy* p1) {
    placesFor_ = nullptr;
    const int before = getNumOverlappingPairs();
    btBroadphasePair* pair = btHashedOverlappingPairCache::addOverlappingPair(p0, p1);
    if (getNumOverlappingPairs() > before) {
        partners_[p0].push_back(p1);
        partners_[p1].push_back(p0);
    }
    return pair;
}

void* PairCache::removeOverlappingPair(btBroadphaseProxy* p0, btBroadphaseProxy* p1, btDispatcher* dispatcher) {
    placesFor_ = nullptr;
    const int before = getNumOverlappingPairs();
    void* info = btHashedOverlappingPairCache::removeOverlappingPair(p0, p1, dispatcher);
    if (getNumOverlappingPairs() < before) {
        unlink(p0, p1);
        unlink(p1, p0);
    }
    return info;
}

void PairCache::unlink(btBroadphaseProxy* a, btBroadphaseProxy* b) {
    auto it = partners_.find(a);
    if (it == partners_.end()) return;
    std::vector<btBroadphaseProxy*>& list = it->second;
    if (auto at = std::find(list.begin(), list.end(), b); at != list.end()) {
        *at = list.back();
        list.pop_back();
    }
}

std::vector<int>& PairCache::placesOf(btBroadphaseProxy* proxy) {
    places_.clear();
    if (auto it = partners_.find(proxy); it != partners_.end()) {
        const btBroadphasePair* first = getOverlappingPairArrayPtr();
        for (btBroadphaseProxy* other : it->second)
            if (const btBroadphasePair* pair = findPair(proxy, other))
                places_.push_back(static_cast<int>(pair - first));
    }
    std::sort(places_.begin(), places_.end());
    return places_;
}

void PairCache::cleanProxyFromPairs(btBroadphaseProxy* proxy, btDispatcher* dispatcher) {
    if (!indexed) {
        btHashedOverlappingPairCache::cleanProxyFromPairs(proxy, dispatcher);
        return;
    }
    // Cleaning moves no pair: in the order of the array, as Bullet's scan goes.
    for (int place : placesOf(proxy)) cleanOverlappingPair(getOverlappingPairArray()[place], dispatcher);
    // Bullet takes the proxy out of the broadphase next, with no pair added or
    // removed in between: its places are still those.
    placesFor_ = proxy;
}

void PairCache::removeOverlappingPairsContainingProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) {
    if (!indexed) {
        btHashedOverlappingPairCache::removeOverlappingPairsContainingProxy(proxy, dispatcher);
    } else {
        // Bullet's scan removes, at each turn, the proxy's pair that stands lowest
        // in the array; the last pair moves into the hole and is looked at next,
        // so when it is one of the proxy's it is the lowest of them now.
        std::vector<int>& places = placesFor_ == proxy ? places_ : placesOf(proxy);
        placesFor_ = nullptr;
        std::size_t next = 0;
        while (next < places.size()) {
            const int place = places[next];
            const int last = getNumOverlappingPairs() - 1;
            const btBroadphasePair& pair = getOverlappingPairArray()[place];
            removeOverlappingPair(pair.m_pProxy0, pair.m_pProxy1, dispatcher);
            if (last != place && places.back() == last) {
                places.pop_back();
                places[next] = place;
            } else {
                ++next;
            }
        }
    }
    partners_.erase(proxy);
}

void nearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info) {
    if (isTriggerProxy(pair.m_pProxy0) || isTriggerProxy(pair.m_pProxy1)) return;
    btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
}

void bulletGroup(const Collider& c, Motion motion, bool childOfDynamic, int body, int& group, int& mask) {
    if (c.isTrigger() || childOfDynamic) {
        group = c.isTrigger() ? kGroupTrigger : kGroupQueryOnly;
        mask = 0;
    } else {
        switch (motion) {
            case Motion::Dynamic:
                group = kGroupDynamic;
                mask = kGroupDynamic | kGroupMoving | kGroupStatic;
                break;
            case Motion::Moving:
                group = kGroupMoving;
                mask = kGroupDynamic;
                break;
            case Motion::Static:
                group = kGroupStatic;
                mask = kGroupDynamic;
                break;
        }
    }
    group |= c.layer() << kLayerShift;
    mask |= (body + 1) << kBodyShift;
}

// ---------------------------------------------------------------- shapes

void fillWorldShape(const Collider& c, const ColliderPose& p, const glm::vec3& scale, WorldShape& s) {
    const glm::vec3 a = glm::abs(scale);
    s.kind = c.shape();
    s.center = p.position;
    s.rotation = p.rotation;
    switch (c.shape()) {
        case ColliderShape::Box:
            s.halfExtents = glm::max(static_cast<const BoxCollider&>(c).size() * a * 0.5f, glm::vec3(kMinExtent));
            break;
        case ColliderShape::Sphere:
            s.radius = std::max(static_cast<const SphereCollider&>(c).radius() * std::max({a.x, a.y, a.z}), kMinExtent);
            break;
        case ColliderShape::Capsule: {
            const auto& cap = static_cast<const CapsuleCollider&>(c);
            const int d = cap.direction();
            const float across = std::max(a[(d + 1) % 3], a[(d + 2) % 3]);
            s.radius = std::max(cap.radius() * across, kMinExtent);
            s.halfSegment = std::max(cap.height() * a[d] * 0.5f - s.radius, 0.0f);
            glm::vec3 axis(0.0f);
            axis[d] = 1.0f;
            s.axis = p.rotation * axis;
            break;
        }
    }
    computeBounds(s);
}

std::unique_ptr<btCollisionShape> makeShape(const WorldShape& s) {
    switch (s.kind) {
        case ColliderShape::Box: {
            auto box = std::make_unique<btBoxShape>(bt(s.halfExtents));
            // Bullet rounds a box's edges by its margin; keep that small next to
            // the box so thin boxes keep their thickness.
            const float smallest = std::min({s.halfExtents.x, s.halfExtents.y, s.halfExtents.z});
            box->setMargin(std::min(0.01f, smallest * 0.2f));
            return box;
        }
        case ColliderShape::Sphere:
            return std::make_unique<btSphereShape>(s.radius);
        case ColliderShape::Capsule: {
            // The capsule's axis in its local frame; s.axis is that axis in the world.
            const float h = s.halfSegment * 2.0f;
            const glm::vec3 local = glm::conjugate(s.rotation) * s.axis;
            if (std::abs(local.x) > 0.5f) return std::make_unique<btCapsuleShapeX>(s.radius, h);
            if (std::abs(local.z) > 0.5f) return std::make_unique<btCapsuleShapeZ>(s.radius, h);
            return std::make_unique<btCapsuleShape>(s.radius, h);
        }
    }
    return nullptr;
}

float smallestHalfExtent(const WorldShape& s) {
    switch (s.kind) {
        case ColliderShape::Box:
            return std::min({s.halfExtents.x, s.halfExtents.y, s.halfExtents.z});
        case ColliderShape::Sphere:
        case ColliderShape::Capsule:
            return s.radius;
    }
    return kMinExtent;
}

}  // namespace detail

using namespace detail;

// ---------------------------------------------------------------- taking down and building

void PhysicsWorld::Impl::markOwnObject(const Collider& c, OwnObject kind) {
    const auto slot = static_cast<std::size_t>(c.slot_);
    if (slot >= ownObject.size()) {
        if (kind == kNone) return;
        ownObject.resize(slot + 1, kNone);
    }
    if (ownObject[slot] == kFollower) --followers;
    if (kind == kFollower) ++followers;
    ownObject[slot] = kind;
}

void PhysicsWorld::Impl::takeDownJointsOf(RigidBody& b) {
    for (std::size_t i = 0; i < joints.size() && b.jointsBuilt_ > 0; ++i) {
        Joint* j = joints[i];
        if (!j || !j->constraint_) continue;
        if (j->builtA_.get() != &b && j->builtB_.get() != &b) continue;
        takeDownJoint(*j);
        owner.markBuildPending();
    }
}

void PhysicsWorld::Impl::takeDownJoint(Joint& j) {
    if (j.constraint_) {
        world.removeConstraint(j.constraint_.get());
        for (RigidBody* rb : {j.builtA_.get(), j.builtB_.get()})
            if (rb) --rb->jointsBuilt_;
    }
    j.constraint_.reset();
    j.builtA_.reset();
    j.builtB_.reset();
}

void PhysicsWorld::Impl::takeDownBody(RigidBody& b) {
    if (!b.btBody_) return;
    takeDownJointsOf(b);
    if (!b.builtKinematic_) {
        b.pendingVelocity_ = gl(b.btBody_->getLinearVelocity());
        b.pendingAngularVelocity_ = gl(b.btBody_->getAngularVelocity());
    }
    world.removeRigidBody(b.btBody_.get());
    b.btBody_.reset();
    b.ownShape_.reset();
    dirty(b);
}

void PhysicsWorld::Impl::wakeSleepersAround(const btCollisionObject& obj) {
    if (!obj.isStaticObject() || !obj.hasContactResponse() || !obj.getBroadphaseHandle()) return;
    struct Waker : btBroadphaseAabbCallback {
        bool process(const btBroadphaseProxy* proxy) override {
            auto* rb = btRigidBody::upcast(static_cast<btCollisionObject*>(proxy->m_clientObject));
            if (rb && !rb->isStaticOrKinematicObject() && !rb->isActive()) rb->activate();
            return true;
        }
    } waker;
    const btBroadphaseProxy& p = *obj.getBroadphaseHandle();
    broadphase.aabbTest(p.m_aabbMin, p.m_aabbMax, waker);
}

void PhysicsWorld::Impl::rebuildCollider(Collider& c) {
    if (c.btObject_) {
        wakeSleepersAround(*c.btObject_);
        world.removeCollisionObject(c.btObject_.get());
    }
    c.btObject_.reset();
    markOwnObject(c, kNone);
    const Transform& t = c.transform();
    const glm::vec3 scale = t.lossyScale();
    fillWorldShape(c, colliderPose(c, t.position(), t.rotation(), scale), scale, c.worldShape_);
    c.btShape_ = makeShape(c.worldShape_);
    c.syncedPose_ = t.localToWorld();
    c.syncedScale_ = scale;
    c.shapeDirty_ = false;
    if (c.primary_) return;  // the body carries the shape

    const Motion motion = motionOf(c);
    const bool childOfDynamic = motion == Motion::Dynamic;
    auto obj = std::make_unique<btCollisionObject>();
    obj->setCollisionShape(c.btShape_.get());
    obj->setWorldTransform(pose(c.worldShape_.center, c.worldShape_.rotation));
    obj->setUserIndex(c.slot_);
    int flags = 0;
    if (c.isTrigger() || childOfDynamic) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    flags |= motion == Motion::Static ? btCollisionObject::CF_STATIC_OBJECT : btCollisionObject::CF_KINEMATIC_OBJECT;
    obj->setCollisionFlags(flags);
    // Moving colliders never sleep. A static one sleeps for good, as Bullet's own
    // static bodies do: then a body asleep on it is not tested against it again
    // until something wakes the body.
    obj->setActivationState(motion == Motion::Static ? ISLAND_SLEEPING : DISABLE_DEACTIVATION);
    int group, mask;
    bulletGroup(c, motion, childOfDynamic, c.body_ && fastPaths ? c.body_->slot_ : -1, group, mask);
    world.addCollisionObject(obj.get(), group, mask);
    wakeSleepersAround(*obj);
    c.btObject_ = std::move(obj);
    markOwnObject(c, childOfDynamic ? kFollower : kOwn);
}

bool PhysicsWorld::Impl::jointUses(const RigidBody& b) const {
    for (const Joint* j : joints)
        if (j && (j->connected_.get() == &b || &j->gameObject() == &b.gameObject())) return true;
    return false;
}

void PhysicsWorld::Impl::buildBody(RigidBody& b) {
    Transform& t = b.transform();
    const glm::vec3 p = t.position();
    const glm::quat q = t.rotation();
    Collider* sc = b.shapeCollider_;
    if (fastPaths && !sc && b.isKinematic_ && !jointUses(b)) {
        // Fast path: nothing to simulate and nothing to meet, so the body stays out
        // of Bullet (its child colliders carry their own shapes) until a joint needs
        // it; an arrow that sticks is taken out of the broadphase once, not taken
        // out and put back shapeless.
        b.builtKinematic_ = true;
        b.dirty_ = false;
        b.pendingVelocity_ = b.pendingAngularVelocity_ = glm::vec3(0.0f);
        b.motionVelocity_ = b.motionAngularVelocity_ = glm::vec3(0.0f);
        b.writtenPosition_ = b.stepStartPosition_ = p;
        b.writtenRotation_ = b.stepStartRotation_ = q;
        return;
    }
    btCollisionShape* shape = nullptr;
    if (sc) {
        if (sc->shapeDirty_ || !sc->btShape_) rebuildCollider(*sc);
        const glm::vec3 offset = sc->center() * sc->syncedScale_;
        if (offset != glm::vec3(0.0f)) {
            auto compound = std::make_unique<btCompoundShape>(false, 1);
            compound->addChildShape(btTransform(btQuaternion::getIdentity(), bt(offset)), sc->btShape_.get());
            shape = compound.get();
            b.ownShape_ = std::move(compound);
        } else {
            shape = sc->btShape_.get();
        }
    } else {
        b.ownShape_ = std::make_unique<btEmptyShape>();
        shape = b.ownShape_.get();
    }
    const bool kinematic = b.isKinematic_;
    // Fast path: a dynamic body whose shape is a trigger touches nothing solid, so
    // unless a joint holds it, it moves by its velocity and gravity alone (see coast()).
    const bool freeTrigger = !kinematic && sc && sc->isTrigger() && !jointUses(b);
    const bool coasting = fastPaths && freeTrigger;
    const float mass = kinematic || coasting ? 0.0f : b.mass_;
    btVector3 inertia(0, 0, 0);
    if (mass > 0.0f && sc) shape->calculateLocalInertia(mass, inertia);
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
    info.m_startWorldTransform = pose(p, q);
    info.m_linearDamping = std::min(b.drag_, 1.0f);
    info.m_angularDamping = std::min(b.angularDrag_, 1.0f);
    auto body = std::make_unique<btRigidBody>(info);
    body->setUserIndex(sc ? sc->slot_ : -1);
    // Bullet starts user index 2 at -1, every flag set: each body is given its own.
    const bool roomy = fastPaths && !kinematic && sc && sc->isTrigger();
    body->setUserIndex2((roomy ? kRoomyBounds : 0) | (coasting ? kCoasting : 0));
    int flags = body->getCollisionFlags();
    if (kinematic || coasting) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    if (!sc || sc->isTrigger()) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    body->setCollisionFlags(flags);
    if (!b.useGravity_) body->setFlags(body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    // A free trigger body (one the fast paths move themselves) has nothing to rest
    // on: put to sleep, a slow one would stop in mid-air.
    if (kinematic || freeTrigger) body->setActivationState(DISABLE_DEACTIVATION);
    int group = kGroupQueryOnly, mask = 0;
    if (sc) bulletGroup(*sc, kinematic ? Motion::Moving : Motion::Dynamic, false, fastPaths ? b.slot_ : -1, group, mask);
    world.addRigidBody(body.get(), group, mask);
    if (!b.useGravity_) body->setGravity(btVector3(0, 0, 0));
    if (kinematic) {
        b.pendingVelocity_ = b.pendingAngularVelocity_ = glm::vec3(0.0f);
    } else {
        body->setLinearVelocity(bt(b.pendingVelocity_));
        body->setAngularVelocity(bt(b.pendingAngularVelocity_));
        if (sc && !sc->isTrigger()) {
            // Bullet's own sweep keeps fast solid bodies from passing through solids.
            const float r = smallestHalfExtent(sc->worldShape_);
            body->setCcdMotionThreshold(r);
            body->setCcdSweptSphereRadius(r * 0.8f);
        }
    }
    b.btBody_ = std::move(body);
    b.builtKinematic_ = kinematic;
    b.coasting_ = coasting;
    b.dirty_ = false;
    b.writtenPosition_ = p;
    b.writtenRotation_ = q;
    if (sc) refreshPrimaryShape(b, p, q);
}

void PhysicsWorld::Impl::buildJoints() {
    auto ready = [&](RigidBody* rb) { return rb && rb->world_ == &owner && rb->btBody_; };
    for (Joint* j : joints) {
        if (!j || j->constraint_) continue;
        RigidBody* a = j->gameObject().getComponent<RigidBody>();
        if (!ready(a)) continue;
        RigidBody* b = j->connected_.get();
        if (j->connected_.id().index != 0 && !ready(b)) continue;  // waits for its partner
        if (b == a) {
            log::error("joint on '{}' connects its body to itself; it is ignored", j->gameObject().name());
            continue;
        }
        j->constraint_ = j->make(*a, b);
        world.addConstraint(j->constraint_.get(), !j->enableCollision_);
        j->builtA_ = a;
        j->builtB_ = b;
        ++a->jointsBuilt_;
        if (b) ++b->jointsBuilt_;
    }
}

void PhysicsWorld::Impl::build() {
    if (owner.attachmentsDirty_) refreshAttachments();
    auto colliderAt = [&](int slot) -> Collider* {
        return slot >= 0 && static_cast<std::size_t>(slot) < colliders.size() ? colliders[static_cast<std::size_t>(slot)] : nullptr;
    };
    auto bodyAt = [&](int slot) -> RigidBody* {
        return slot >= 0 && static_cast<std::size_t>(slot) < bodies.size() ? bodies[static_cast<std::size_t>(slot)] : nullptr;
    };
    // Bodies whose settings or shape changed are taken down before any shape they
    // point to is replaced.
    for (std::size_t i = 0; i < dirtyColliders.size(); ++i)
        if (Collider* c = colliderAt(dirtyColliders[i]); c && c->shapeDirty_ && c->primary_ && c->body_)
            takeDownBody(*c->body_);  // marks the body dirty
    // The colliders of a changed body are built again too (their group may change).
    for (std::size_t i = 0; i < dirtyBodies.size(); ++i) {
        RigidBody* b = bodyAt(dirtyBodies[i]);
        if (!b || !b->dirty_) continue;
        takeDownBody(*b);
        forEachColliderOf(*b, [&](Collider& c) {
            if (c.body_ == b && !c.shapeDirty_) dirty(c);
        });
    }
    for (std::size_t i = 0; i < dirtyColliders.size(); ++i)
        if (Collider* c = colliderAt(dirtyColliders[i]); c && c->shapeDirty_) rebuildCollider(*c);
    for (std::size_t i = 0; i < dirtyBodies.size(); ++i)
        if (RigidBody* b = bodyAt(dirtyBodies[i]); b && b->dirty_) buildBody(*b);
    dirtyColliders.clear();
    dirtyBodies.clear();
    buildJoints();
    owner.buildPending_ = false;
}

}  // namespace eng
