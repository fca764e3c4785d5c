// Contact gathering and dispatch: after the step, trigger overlaps (from the
// broadphase's pairs, tested exactly, and from the sweeps) and solid contacts
// that began (from Bullet's manifolds); then the callbacks, each checked first.
// Sections:
//   gathering
//   dispatch
#include "engine/physics/PhysicsWorldImpl.h"

#include <unordered_set>

#include "engine/core/Behaviour.h"
#include "engine/physics/Shapes.h"

namespace eng {

using namespace detail;

// ---------------------------------------------------------------- gathering

namespace {

// Records whether Bullet found a contact at zero distance or less.
struct TouchResult : btCollisionWorld::ContactResultCallback {
    bool touching = false;
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper*, int, int,
                             const btCollisionObjectWrapper*, int, int) override {
        if (cp.getDistance() <= 0) touching = true;
        return 0;
    }
};

}  // namespace

bool PhysicsWorld::Impl::touching(const Collider& a, const Collider& b) {
    bool handled = false;
    const bool hit = detail::overlaps(a.worldShape_, b.worldShape_, handled);
    if (handled) return hit;
    // Box against box: Bullet's convex test.
    const btCollisionObject* oa = bulletObjectOf(a);
    const btCollisionObject* ob = bulletObjectOf(b);
    if (!oa || !ob) return false;
    TouchResult r;
    world.contactPairTest(const_cast<btCollisionObject*>(oa), const_cast<btCollisionObject*>(ob), r);
    return r.touching;
}

std::vector<PhysicsWorld::Impl::Pair> PhysicsWorld::Impl::gatherTriggerPairs(const std::vector<Sweep>& sweeps) {
    std::vector<Pair> pairs;
    // The broadphase keeps every pair whose bounds overlap (and some that no
    // longer do), bounds being brought up to date whenever a collider moves.
    const btBroadphasePairArray& candidates = broadphase.getOverlappingPairCache()->getOverlappingPairArray();
    auto swept = [&](const btBroadphaseProxy* p) {
        const int slot = static_cast<const btCollisionObject*>(p->m_clientObject)->getUserIndex();
        return slot >= 0 && slot < static_cast<int>(sphereSwept.size()) && sphereSwept[static_cast<std::size_t>(slot)] != 0;
    };
    for (int i = 0; i < candidates.size(); ++i) {
        const btBroadphasePair& bp = candidates[i];
        if (!isTriggerProxy(bp.m_pProxy0) && !isTriggerProxy(bp.m_pProxy1)) continue;
        if (swept(bp.m_pProxy0) || swept(bp.m_pProxy1)) continue;  // fast path: see sphereSwept
        Collider* a = colliderOf(static_cast<const btCollisionObject*>(bp.m_pProxy0->m_clientObject));
        Collider* b = colliderOf(static_cast<const btCollisionObject*>(bp.m_pProxy1->m_clientObject));
        if (!a || !b || !mayPair(*a, *b)) continue;
        if ((a->isTrigger() && touching(*a, *b)) || (b->isTrigger() && touching(*b, *a))) pairs.push_back(makePair(*a, *b));
    }
    for (const Sweep& s : sweeps) {
        RigidBody* b = s.body.get();
        if (!b || !b->shapeCollider_) continue;
        for (const auto& [f, other] : s.hits)
            if (Collider* o = other.get()) pairs.push_back(makePair(*b->shapeCollider_, *o));
    }
    std::sort(pairs.begin(), pairs.end());
    pairs.erase(std::unique(pairs.begin(), pairs.end()), pairs.end());
    return pairs;
}

std::vector<PhysicsWorld::Impl::Contact> PhysicsWorld::Impl::gatherContacts() {
    struct Found {
        Key key;
        const btPersistentManifold* manifold;
        int point;
    };
    std::vector<Found> fresh;  // pairs that were not touching at the end of the last step
    touchingNow.clear();
    const int n = dispatcher.getNumManifolds();
    for (int i = 0; i < n; ++i) {
        const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        const int points = m->getNumContacts();
        if (points == 0) continue;
        int best = 0;
        for (int k = 1; k < points; ++k)
            if (m->getContactPoint(k).getDistance() < m->getContactPoint(best).getDistance()) best = k;
        if (m->getContactPoint(best).getDistance() > kTouchingGap) continue;
        const Collider* a = colliderOf(m->getBody0());
        const Collider* b = colliderOf(m->getBody1());
        // (Trigger pairs have manifolds only when Bullet's own near callback ran them.)
        if (!a || !b || a->isTrigger() || b->isTrigger() || !mayPair(*a, *b)) continue;
        if (motionOf(*a) != Motion::Dynamic && motionOf(*b) != Motion::Dynamic) continue;
        const Key key = std::minmax(a->serial_, b->serial_);
        if (!touchingNow.insert(key)) continue;  // two manifolds of one pair
        if (!contactKeys.contains(key)) fresh.push_back({key, m, best});
    }
    contactKeys.swap(touchingNow);
    // Reported in the order of the pairs' serials, whatever order Bullet keeps.
    std::sort(fresh.begin(), fresh.end(), [](const Found& x, const Found& y) { return x.key < y.key; });
    std::vector<Contact> began;
    began.reserve(fresh.size());
    for (const Found& f : fresh) {
        Collider* a = colliderOf(f.manifold->getBody0());
        Collider* b = colliderOf(f.manifold->getBody1());
        const btManifoldPoint& pt = f.manifold->getContactPoint(f.point);
        Contact c;
        c.pair = makePair(*a, *b);
        c.point = (gl(pt.getPositionWorldOnA()) + gl(pt.getPositionWorldOnB())) * 0.5f;
        // Bullet's normal points from body 1 toward body 0; keep it as "from b toward a".
        const glm::vec3 n01 = gl(pt.m_normalWorldOnB);
        c.normalOnB = a->serial_ < b->serial_ ? n01 : -n01;
        began.push_back(c);
    }
    return began;
}

// ---------------------------------------------------------------- dispatch

namespace {

// The behaviours told about a contact of collider `c`: those on its object and,
// when it sits on a child of its body, those on the body's object.
std::vector<Ref<Behaviour>> listeners(const Collider& c, const RigidBody* body) {
    std::vector<Ref<Behaviour>> out;
    auto add = [&](const GameObject& go) {
        for (const auto& comp : go.components())
            if (comp->isBehaviour()) out.emplace_back(static_cast<Behaviour&>(*comp));
    };
    add(c.gameObject());
    if (body && &body->gameObject() != &c.gameObject()) add(body->gameObject());
    return out;
}

bool listening(Behaviour* b) { return b && b->isActiveAndEnabled() && !b->gameObject().destroyPending(); }

}  // namespace

// Calls `call(behaviour, self, other)` on each listener of both sides of `p`,
// checking before every call that both sides are still there and enabled.
template <class Call>
void PhysicsWorld::Impl::deliver(const Pair& p, Call&& call) {
    auto live = [&](const Ref<Collider>& r) -> Collider* {
        Collider* c = r.get();
        return c && c->world_ == &owner && !c->gameObject().destroyPending() ? c : nullptr;
    };
    for (int side = 0; side < 2; ++side) {
        const Ref<Collider>& selfRef = side == 0 ? p.a : p.b;
        const Ref<Collider>& otherRef = side == 0 ? p.b : p.a;
        Collider* self = live(selfRef);
        if (!self || !live(otherRef)) return;
        for (const Ref<Behaviour>& ref : listeners(*self, self->body_)) {
            // An earlier call may have disabled or destroyed either side.
            Behaviour* b = ref.get();
            Collider* s = live(selfRef);
            Collider* o = live(otherRef);
            if (!s || !o) return;
            if (listening(b)) call(*b, *s, *o, side);
        }
    }
}

void PhysicsWorld::Impl::deliverTrigger(const Pair& p, bool enter) {
    deliver(p, [enter](Behaviour& b, Collider&, Collider& other, int) {
        if (enter)
            b.OnTriggerEnter(other);
        else
            b.OnTriggerExit(other);
    });
}

void PhysicsWorld::Impl::deliverCollision(const Contact& c) {
    auto velocityOf = [](const Collider& col) {
        return col.body_ && col.body_->btBody_ ? col.body_->stepStartVelocity_ : glm::vec3(0.0f);
    };
    deliver(c.pair, [&](Behaviour& b, Collider& self, Collider& other, int side) {
        Collision info;
        info.collider = &other;
        info.rigidbody = other.body_;
        info.thisCollider = &self;
        info.point = c.point;
        info.normal = side == 0 ? c.normalOnB : -c.normalOnB;
        info.relativeVelocity = velocityOf(self) - velocityOf(other);
        b.OnCollisionEnter(info);
    });
}

void PhysicsWorld::Impl::dispatch(std::vector<Sweep>& sweeps, const std::vector<Pair>& pairs,
                                  const std::vector<Contact>& began) {
    const std::vector<Pair> before = std::move(triggerPairs);
    triggerPairs = pairs;

    auto isNew = [&](const Pair& p) { return !std::binary_search(before.begin(), before.end(), p); };
    // Pairs whose enter was already told this step, by their serials.
    struct KeyHash {
        std::size_t operator()(const Key& k) const { return std::hash<std::uint64_t>{}(k.first * 0x9E3779B97F4A7C15ull ^ k.second); }
    };
    std::unordered_set<Key, KeyHash> delivered;
    auto told = [&](const Pair& p) { return delivered.count(Key{p.lo, p.hi}) != 0; };

    // Swept bodies first, each contact in the order of the path, with the body
    // standing where it touched.
    for (Sweep& s : sweeps) {
        RigidBody* b = s.body.get();
        if (!b || !b->shapeCollider_) continue;
        bool placed = false;
        glm::vec3 placedVelocity(0.0f);
        for (auto& [fraction, otherRef] : s.hits) {
            b = s.body.get();
            Collider* other = otherRef.get();
            if (!b || !b->shapeCollider_ || !other) break;
            const Pair p = makePair(*b->shapeCollider_, *other);
            if (!isNew(p) || told(p)) continue;
            if (!placed && b->btBody_) {
                placeBody(*b, glm::mix(s.fromPosition, s.toPosition, fraction),
                          glm::slerp(s.fromRotation, s.toRotation, fraction));
                placedVelocity = b->velocity();
                placed = true;
            }
            delivered.insert(Key{p.lo, p.hi});
            deliverTrigger(p, true);
        }
        // Nothing stopped or moved it: it goes on to where the step took it.
        b = s.body.get();
        if (placed && b && b->btBody_ && !b->isKinematic_ && b->velocity() == placedVelocity &&
            b->transform().position() == b->writtenPosition_ && b->transform().rotation() == b->writtenRotation_)
            placeBody(*b, s.toPosition, s.toRotation);
    }
    for (const Pair& p : pairs)
        if (isNew(p) && !told(p)) deliverTrigger(p, true);
    for (const Pair& p : before)
        if (!std::binary_search(pairs.begin(), pairs.end(), p)) deliverTrigger(p, false);
    for (const Contact& c : began) deliverCollision(c);
}

}  // namespace eng
