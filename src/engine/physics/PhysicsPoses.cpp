// Poses: colliders and bodies brought to their transforms before a step (and for
// queries), the bodies the world moves itself, dynamic bodies written back to
// their transforms after it, and the broadphase bounds of fast trigger bodies.
// Sections:
//   Bullet's world: roomy bounds, kinematic state
//   from transforms to Bullet
//   the bodies the world moves itself
//   from Bullet to transforms
#include "engine/physics/PhysicsWorldImpl.h"

namespace eng {

namespace detail {

// ---------------------------------------------------------------- Bullet's world: roomy bounds, kinematic state

void DynamicsWorld::updateAabbs() {
    if (!fastPaths) {
        btDiscreteDynamicsWorld::updateAabbs();
        return;
    }
    for (int i = 0; i < m_collisionObjects.size(); ++i) {
        btCollisionObject* o = m_collisionObjects[i];
        if (!m_forceUpdateAllAabbs && !o->isActive()) continue;
        if ((o->getUserIndex2() & kRoomyBounds) != 0 && o->getInternalType() == btCollisionObject::CO_RIGID_BODY)
            updateRoomyAabb(static_cast<btRigidBody&>(*o));
        else
            updateSingleAabb(o);
    }
}

void DynamicsWorld::saveKinematicState(btScalar timeStep) {
    if (!fastPaths) {
        btDiscreteDynamicsWorld::saveKinematicState(timeStep);
        return;
    }
    for (int i = 0; i < m_collisionObjects.size(); ++i) {
        btRigidBody* body = btRigidBody::upcast(m_collisionObjects[i]);
        if (!body || !body->isKinematicObject() || body->getActivationState() == ISLAND_SLEEPING) continue;
        if ((body->getUserIndex2() & kCoasting) != 0)
            body->setInterpolationWorldTransform(body->getWorldTransform());
        else
            body->saveKinematicState(timeStep);
    }
}

// As Bullet bounds a moving body (where it is and where it is predicted to
// be, plus the contact threshold); while those bounds stay inside the room
// last given, nothing changes. Otherwise the new room runs ahead along the
// velocity. A body the world moves itself is already at the step's end, and
// its bounds reach back to where the step began, so that they hold its path.
void DynamicsWorld::updateRoomyAabb(btRigidBody& body) {
    auto* proxy = static_cast<btDbvtProxy*>(body.getBroadphaseHandle());
    if (!proxy || !proxy->leaf) {
        updateSingleAabb(&body);
        return;
    }
    btVector3 lo, hi, lo2, hi2;
    body.getCollisionShape()->getAabb(body.getWorldTransform(), lo, hi);
    body.getCollisionShape()->getAabb(body.getInterpolationWorldTransform(), lo2, hi2);
    lo.setMin(lo2);
    hi.setMax(hi2);
    if ((body.getUserIndex2() & kCoasting) != 0) {
        const btVector3 back = body.getLinearVelocity() * -stepTime;
        lo.setMin(lo + back);
        hi.setMax(hi + back);
    }
    const btVector3 threshold(gContactBreakingThreshold, gContactBreakingThreshold, gContactBreakingThreshold);
    lo -= threshold;
    hi += threshold;
    const btDbvtAabbMm& room = proxy->leaf->volume;
    if (boxHolds(gl(room.Mins()), gl(room.Maxs()), gl(lo), gl(hi))) {
        // Inside its room: the tree stays as it is, but the broadphase is told,
        // or it takes the body for one at rest and moves it between its trees.
        m_broadphasePairCache->setAabb(proxy, lo, hi, m_dispatcher1);
        return;
    }
    const btVector3 ahead = body.getLinearVelocity() * lookAhead;
    btVector3 roomLo = lo, roomHi = hi;
    roomLo.setMin(lo + ahead);
    roomHi.setMax(hi + ahead);
    if ((roomHi - roomLo).length2() >= btScalar(1e12)) {
        updateSingleAabb(&body);  // Bullet's own handling of a body flung far
        return;
    }
    m_broadphasePairCache->setAabb(proxy, roomLo, roomHi, m_dispatcher1);
}

}  // namespace detail

using namespace detail;

namespace {

int depthOf(const Transform& t) {
    int d = 0;
    for (const Transform* p = t.parent(); p; p = p->parent()) ++d;
    return d;
}

}  // namespace

// ---------------------------------------------------------------- from transforms to Bullet

void PhysicsWorld::Impl::refreshPrimaryShape(RigidBody& b, const glm::vec3& p, const glm::quat& q) {
    Collider* sc = b.shapeCollider_;
    if (!sc) return;
    fillWorldShape(*sc, colliderPose(*sc, p, q, sc->syncedScale_), sc->syncedScale_, sc->worldShape_);
}

void PhysicsWorld::Impl::syncColliderPose(Collider& c, Sync when) {
    if (c.primary_ || !c.btObject_) return;
    const Transform& t = c.transform();
    const glm::mat4& m = t.localToWorld();
    if (m == c.syncedPose_) return;
    const glm::vec3 scale = t.lossyScale();
    if (scale != c.syncedScale_) {
        dirty(c);
        return;
    }
    if (when != Sync::AfterStep && !c.body_ && !c.moving_) {
        // A static collider that moves is a moving one from now on (its broadphase
        // group changes, so it is built again).
        c.moving_ = true;
        dirty(c);
        return;
    }
    c.syncedPose_ = m;
    fillWorldShape(c, colliderPose(c, t.position(), t.rotation(), scale), scale, c.worldShape_);
    c.btObject_->setWorldTransform(pose(c.worldShape_.center, c.worldShape_.rotation));
    if (when != Sync::BeforeStep) world.updateSingleAabb(c.btObject_.get());
}

// Before a step the bounds of what moved are left to the simulation, which
// recomputes them for every active object before it looks for pairs: all that
// can move here is active (moving colliders and kinematic bodies never sleep, a
// teleported body is woken).
void PhysicsWorld::Impl::syncPosesFromTransforms(Sync when) {
    // Fast path: the table of colliders with an object of their own spares
    // reading the others.
    if (fastPaths) {
        for (std::size_t slot = 0; slot < ownObject.size(); ++slot)
            if (ownObject[slot]) syncColliderPose(*colliders[slot], when);
    } else {
        for (Collider* c : colliders)
            if (c) syncColliderPose(*c, when);
    }
    for (RigidBody* b : bodies) {
        if (!b) continue;
        if (!b->btBody_) {
            if (when == Sync::BeforeStep && b->builtKinematic_ && !b->dirty_) trackMotion(*b);
            continue;
        }
        const Transform& t = b->transform();
        const glm::vec3 p = t.position();
        const glm::quat q = t.rotation();
        if (b->shapeCollider_ && t.lossyScale() != b->shapeCollider_->syncedScale_) {
            dirty(*b->shapeCollider_);
        }
        if (p != b->writtenPosition_ || q != b->writtenRotation_) {
            // Kinematic: the transform leads. Dynamic: code moved it, a teleport
            // that keeps the velocity.
            b->btBody_->setWorldTransform(pose(p, q));
            if (!b->builtKinematic_) {
                b->btBody_->setInterpolationWorldTransform(pose(p, q));
                b->btBody_->activate(true);
            }
            b->writtenPosition_ = p;
            b->writtenRotation_ = q;
            refreshPrimaryShape(*b, p, q);
            if (when != Sync::BeforeStep) world.updateSingleAabb(b->btBody_.get());
        }
        b->stepStartPosition_ = p;
        b->stepStartRotation_ = q;
        b->stepStartVelocity_ = b->builtKinematic_ ? glm::vec3(0.0f) : gl(b->btBody_->getLinearVelocity());
    }
}

// A kinematic body kept out of Bullet (a fast path) reads, as one in Bullet does,
// the motion from its pose at the last step to its pose now.
void PhysicsWorld::Impl::trackMotion(RigidBody& b) {
    const Transform& t = b.transform();
    const glm::vec3 p = t.position();
    const glm::quat q = t.rotation();
    btVector3 v, w;
    btTransformUtil::calculateVelocity(pose(b.stepStartPosition_, b.stepStartRotation_), pose(p, q), stepSeconds, v, w);
    b.motionVelocity_ = gl(v);
    b.motionAngularVelocity_ = gl(w);
    b.writtenPosition_ = b.stepStartPosition_ = p;
    b.writtenRotation_ = b.stepStartRotation_ = q;
    b.stepStartVelocity_ = glm::vec3(0.0f);
}

// ---------------------------------------------------------------- the bodies the world moves itself

// Fast path: a body that touches nothing solid and hangs on no joint is moved
// here as Bullet would move it (damping, then gravity, then the pose along the
// new velocity), and handed to Bullet as a kinematic body already where the
// step takes it: its integration and the constraint solver are spared one body
// each. A thousand arrows in flight had made a sixth of the step's time.
void PhysicsWorld::Impl::coast(float dt) {
    const btVector3 g = bt(owner.gravity_);
    for (RigidBody* b : bodies) {
        if (!b || !b->coasting_ || !b->btBody_) continue;
        btRigidBody& body = *b->btBody_;
        btVector3 v = body.getLinearVelocity();
        if (const btScalar d = body.getLinearDamping(); d != 0) v *= btPow(btScalar(1) - d, dt);
        btVector3 w = body.getAngularVelocity();
        const bool turning = !w.isZero();
        if (turning) w *= btPow(btScalar(1) - body.getAngularDamping(), dt);
        if (b->useGravity_) v += g * dt;
        btTransform next = body.getWorldTransform();
        if (turning)
            btTransformUtil::integrateTransform(body.getWorldTransform(), v, w, dt, next);
        else
            next.getOrigin() += v * dt;
        body.setWorldTransform(next);
        body.setLinearVelocity(v);
        body.setAngularVelocity(w);
    }
}

// ---------------------------------------------------------------- from Bullet to transforms

void PhysicsWorld::Impl::writeBackDynamicBodies() {
    // Parents before children: writing a parent moves its children's transforms.
    std::vector<std::pair<int, RigidBody*>>& moved = movedBodies;
    moved.clear();
    bool nested = false;
    for (RigidBody* b : bodies)
        if (b && b->btBody_ && !b->builtKinematic_ && b->btBody_->isActive()) {
            moved.emplace_back(depthOf(b->transform()), b);
            nested = nested || moved.back().first > 0;
        }
    if (nested)
        std::stable_sort(moved.begin(), moved.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
    for (auto& [depth, b] : moved) {
        const btTransform& tr = b->btBody_->getWorldTransform();
        const glm::vec3 p = gl(tr.getOrigin());
        const glm::quat q = gl(tr.getRotation());
        Transform& t = b->transform();
        t.setPosition(p);
        t.setRotation(q);
        // Read back, so that the next step tells code's moves from ours exactly.
        b->writtenPosition_ = t.position();
        b->writtenRotation_ = t.rotation();
        refreshPrimaryShape(*b, p, q);
        // A body the world moves itself was bounded during the step where it now stands.
        if (!b->coasting_) world.updateSingleAabb(b->btBody_.get());
    }
    // Colliders on children of dynamic bodies follow the transforms just written.
    // Fast path: they are counted and marked in a table as they are built.
    if (!fastPaths) {
        for (Collider* c : colliders)
            if (c && c->btObject_ && motionOf(*c) == Motion::Dynamic) syncColliderPose(*c, Sync::AfterStep);
        return;
    }
    if (moved.empty() || followers == 0) return;
    for (std::size_t slot = 0; slot < ownObject.size(); ++slot)
        if (ownObject[slot] == kFollower) syncColliderPose(*colliders[slot], Sync::AfterStep);
}

void PhysicsWorld::Impl::placeBody(RigidBody& b, const glm::vec3& p, const glm::quat& q) {
    b.transform().setPosition(p);
    b.transform().setRotation(q);
    b.writtenPosition_ = b.transform().position();
    b.writtenRotation_ = b.transform().rotation();
    b.btBody_->setWorldTransform(pose(p, q));
    b.btBody_->setInterpolationWorldTransform(pose(p, q));
    refreshPrimaryShape(b, p, q);
    world.updateSingleAabb(b.btBody_.get());
}

}  // namespace eng
