// Sweeps: a dynamic body that moved too far in a step to be judged by its end
// pose alone is swept along its path, and what it met is kept in the order of
// the path. A sphere's path is a ray against each shape grown by its radius;
// any other shape is swept by Bullet.
#include "engine/physics/PhysicsWorldImpl.h"

#include <functional>

#include "engine/physics/Shapes.h"

namespace eng {

using namespace detail;

namespace {

// Collects every collider a convex sweep meets, nearest first per collider.
struct SweepCollector : btCollisionWorld::ConvexResultCallback {
    const PhysicsWorld::Impl* impl = nullptr;
    std::function<bool(const Collider&)> wanted;
    std::vector<std::pair<float, Collider*>> hits;
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const Collider* c = impl->colliderOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        return c && wanted(*c);
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool) override {
        Collider* c = impl->colliderOf(r.m_hitCollisionObject);
        if (!c) return m_closestHitFraction;
        for (auto& h : hits)
            if (h.second == c) {
                h.first = std::min(h.first, static_cast<float>(r.m_hitFraction));
                return m_closestHitFraction;
            }
        hits.emplace_back(static_cast<float>(r.m_hitFraction), c);
        return m_closestHitFraction;  // stays 1: every collider on the path is wanted
    }
};

// Every collider whose bounds meet a box, for the exact tests that follow.
struct BoundsCollector : btBroadphaseAabbCallback {
    const PhysicsWorld::Impl* impl = nullptr;
    glm::vec3 lo{0.0f}, hi{0.0f};
    std::vector<Collider*> found;
    bool process(const btBroadphaseProxy* proxy) override {
        Collider* c = impl->colliderOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        if (!c) return true;
        const detail::WorldShape& s = PhysicsWorld::Impl::shapeOf(*c);
        if (boxesMeet(s.aabbMin, s.aabbMax, lo, hi)) found.push_back(c);
        return true;
    }
};

}  // namespace

std::vector<PhysicsWorld::Impl::Sweep> PhysicsWorld::Impl::sweepFastBodies() {
    std::vector<SweepPath>& paths = sweepPaths;
    std::size_t used = 0;
    sphereSwept.assign(colliders.size(), 0);
    for (RigidBody* b : bodies) {
        if (!b || !b->btBody_ || b->builtKinematic_ || !b->shapeCollider_) continue;
        const Collider& sc = *b->shapeCollider_;
        const glm::vec3 p1 = b->writtenPosition_;
        const glm::vec3 p0 = b->stepStartPosition_;
        if (glm::length(p1 - p0) <= 0.5f * smallestHalfExtent(sc.worldShape_)) continue;
        if (used == paths.size()) paths.emplace_back();
        SweepPath& path = paths[used++];
        path.body = b;
        path.p0 = p0;
        path.p1 = p1;
        path.q0 = b->stepStartRotation_;
        path.q1 = b->writtenRotation_;
        const glm::vec3 offset = sc.center() * sc.syncedScale_;
        path.c0 = p0 + path.q0 * offset;
        path.c1 = p1 + path.q1 * offset;
        path.near.clear();
        path.fromPairs = false;
        if (sc.worldShape_.kind != ColliderShape::Sphere) continue;
        const float r = sc.worldShape_.radius;
        path.lo = glm::min(path.c0, path.c1) - glm::vec3(r);
        path.hi = glm::max(path.c0, path.c1) + glm::vec3(r);
        // Fast path: the broadphase pairs every two proxies whose fattened bounds
        // overlap. While the body's proxy (read from the tree's own leaf) still
        // spans its whole path, the colliders its path can meet are among that
        // proxy's pairs; otherwise the tree is asked for what meets the path.
        const auto* proxy = static_cast<const btDbvtProxy*>(b->btBody_->getBroadphaseHandle());
        if (fastPaths && proxy && proxy->leaf) {
            const btDbvtAabbMm& v = proxy->leaf->volume;
            path.fromPairs = boxHolds(gl(v.Mins()), gl(v.Maxs()), path.lo, path.hi);
        }
        if (!path.fromPairs) {
            BoundsCollector cb;
            cb.impl = this;
            cb.lo = path.lo;
            cb.hi = path.hi;
            broadphase.aabbTest(bt(path.lo), bt(path.hi), cb);
            path.near = std::move(cb.found);
        }
    }
    if (used == 0) return {};

    // One pass over the pairs hands each path its candidates.
    pathOfSlot.assign(colliders.size(), -1);
    bool anyFromPairs = false;
    for (std::size_t i = 0; i < used; ++i) {
        const Collider& sc = *paths[i].body->shapeCollider_;
        const auto slot = static_cast<std::size_t>(sc.slot_);
        if (fastPaths && sc.worldShape_.kind == ColliderShape::Sphere) sphereSwept[slot] = 1;
        if (paths[i].fromPairs) {
            pathOfSlot[slot] = static_cast<int>(i);
            anyFromPairs = true;
        }
    }
    if (anyFromPairs) {
        auto pathOf = [&](const Collider* c) { return c ? pathOfSlot[static_cast<std::size_t>(c->slot_)] : -1; };
        const btBroadphasePairArray& pairs = broadphase.getOverlappingPairCache()->getOverlappingPairArray();
        for (int i = 0; i < pairs.size(); ++i) {
            Collider* a = colliderOf(static_cast<const btCollisionObject*>(pairs[i].m_pProxy0->m_clientObject));
            Collider* b = colliderOf(static_cast<const btCollisionObject*>(pairs[i].m_pProxy1->m_clientObject));
            if (!a || !b) continue;
            if (const int k = pathOf(a); k >= 0) paths[static_cast<std::size_t>(k)].near.push_back(b);
            if (const int k = pathOf(b); k >= 0) paths[static_cast<std::size_t>(k)].near.push_back(a);
        }
    }

    std::vector<Sweep> out;
    std::vector<std::pair<float, Collider*>> hits;
    for (std::size_t i = 0; i < used; ++i) {
        SweepPath& path = paths[i];
        Collider& sc = *path.body->shapeCollider_;
        // A trigger meets everything on its way; a solid body is stopped by
        // solids in the simulation and looks for triggers only.
        auto wanted = [&](const Collider& other) {
            return mayPair(sc, other) && (sc.isTrigger() || other.isTrigger());
        };
        hits.clear();
        if (sc.worldShape_.kind == ColliderShape::Sphere) {
            // A sphere's path is a ray against each shape grown by its radius.
            const float r = sc.worldShape_.radius;
            for (Collider* other : path.near) {
                const detail::WorldShape& o = other->worldShape_;
                if (!boxesMeet(o.aabbMin, o.aabbMax, path.lo, path.hi)) continue;
                float f;
                if (wanted(*other) && detail::sweepSphere(o, path.c0, path.c1, r, f)) hits.emplace_back(f, other);
            }
            // Equal fractions in registration order, whatever order the tree keeps.
            std::sort(hits.begin(), hits.end(), [](const auto& x, const auto& y) {
                return x.first != y.first ? x.first < y.first : x.second->serial_ < y.second->serial_;
            });
        } else {
            SweepCollector cb;
            cb.impl = this;
            cb.wanted = wanted;
            world.convexSweepTest(static_cast<const btConvexShape*>(sc.btShape_.get()), pose(path.c0, path.q0),
                                  pose(path.c1, path.q1), cb);
            hits = std::move(cb.hits);
            std::stable_sort(hits.begin(), hits.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
        }
        if (hits.empty()) continue;
        Sweep s{Ref<RigidBody>(path.body), path.p0, path.p1, path.q0, path.q1, {}};
        s.hits.reserve(hits.size());
        for (auto& [f, c] : hits) s.hits.emplace_back(f, Ref<Collider>(c));
        out.push_back(std::move(s));
    }
    return out;
}

}  // namespace eng
