// The physics world. Sections:
//   conversions and filters
//   Impl: the Bullet world and the tables of colliders, bodies and joints
//   building: shapes, collision objects, bodies, joints
//   the step: pose sync, simulation, write-back, sweeps, contacts, dispatch
//   queries
#include "engine/physics/PhysicsWorld.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Joint.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/Shapes.h"

namespace eng {

// ---------------------------------------------------------------- conversions and filters

namespace {

btVector3 bt(const glm::vec3& v) { return {v.x, v.y, v.z}; }
btQuaternion bt(const glm::quat& q) { return {q.x, q.y, q.z, q.w}; }
glm::vec3 gl(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
glm::quat gl(const btQuaternion& q) { return {q.w(), q.x(), q.y(), q.z()}; }
btTransform pose(const glm::vec3& p, const glm::quat& q) { return btTransform(bt(q), bt(p)); }
bool finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
// Axis-aligned boxes given by their corners: whether they meet (touching counts),
// and whether the first holds the second.
bool boxesMeet(const glm::vec3& lo, const glm::vec3& hi, const glm::vec3& lo2, const glm::vec3& hi2) {
    return glm::all(glm::lessThanEqual(lo, hi2)) && glm::all(glm::lessThanEqual(lo2, hi));
}
bool boxHolds(const glm::vec3& lo, const glm::vec3& hi, const glm::vec3& lo2, const glm::vec3& hi2) {
    return glm::all(glm::lessThanEqual(lo, lo2)) && glm::all(glm::lessThanEqual(hi2, hi));
}

// Broadphase groups. Bullet simulates only what can push: dynamic bodies with
// everything solid. The colliders on children of dynamic bodies take part in
// nothing but queries and triggers. A trigger is paired by the broadphase with
// everything it may overlap, but kept out of the narrow phase: its pairs are
// only read after the step, and tested exactly there.
constexpr int kGroupDynamic = 1;
constexpr int kGroupMoving = 2;
constexpr int kGroupStatic = 4;
constexpr int kGroupQueryOnly = 8;
constexpr int kGroupTrigger = 16;

bool isTriggerProxy(const btBroadphaseProxy* p) { return (p->m_collisionFilterGroup & kGroupTrigger) != 0; }

// Which layers meet which: bit b of layerMasks[a] is set when layers a and b
// collide. `layerGeneration` counts changes, so that worlds re-pair what they hold.
std::array<std::uint32_t, 32> layerMasks = [] {
    std::array<std::uint32_t, 32> all{};
    all.fill(~0u);
    return all;
}();
std::uint64_t layerGeneration = 0;

// Keeps out of the pair cache the pairs of layers that do not collide, and solid
// pairs outside Bullet's own group and mask rule; a trigger is paired with
// everything else. A proxy's group carries its collider's layer above the group
// bits, so the verdict needs nothing but the two proxies. Pairs are filtered when
// made: a change of layer, or of the layer table, builds the colliders concerned again.
constexpr int kLayerShift = 16;
int layerOfProxy(const btBroadphaseProxy* p) { return (p->m_collisionFilterGroup >> kLayerShift) & 31; }
// The colliders of one body never meet each other. A proxy's mask carries, above
// the group bits, the body its collider belongs to (the body's slot plus one; zero
// for none), so those pairs are left out of the pair cache: an enemy's reach and
// its own hit volumes overlap for good, and made a third of all the pairs.
constexpr int kGroupBits = 31;
constexpr int kBodyShift = 8;
int bodyTagOf(const btBroadphaseProxy* p) { return p->m_collisionFilterMask >> kBodyShift; }
struct PairFilter final : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
};

// The simulation's narrow phase, without the trigger pairs. (Only the step goes
// through here; the exact tests of trigger pairs use Bullet's algorithms directly.)
void nearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info) {
    if (isTriggerProxy(pair.m_pProxy0) || isTriggerProxy(pair.m_pProxy1)) return;
    btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
}

// Longest ray or sweep handed to Bullet; "infinite" queries are clamped to it.
constexpr float kFarDistance = 1e5f;
// A solid contact counts as touching within this gap (units).
constexpr float kTouchingGap = 0.005f;
// Smallest extent a shape is built with, so a zero size stays a valid shape.
constexpr float kMinExtent = 1e-4f;

enum class Motion { Dynamic, Moving, Static };

// A set of collider pairs, keyed by their serials (lower first), that keeps its
// storage from step to step: open addressing with linear probing. Serials start
// at 1, so the zero key marks a free cell.
class PairKeySet {
public:
    using Key = std::pair<std::uint64_t, std::uint64_t>;

    // False when the key was there already.
    bool insert(const Key& k) {
        if ((size_ + 1) * 2 > cells_.size()) grow();
        Key& cell = cells_[cellOf(k)];
        if (cell == k) return false;
        cell = k;
        ++size_;
        return true;
    }
    [[nodiscard]] bool contains(const Key& k) const { return size_ != 0 && cells_[cellOf(k)] == k; }
    void clear() {
        if (size_ != 0) std::fill(cells_.begin(), cells_.end(), Key{});
        size_ = 0;
    }
    void swap(PairKeySet& other) noexcept {
        cells_.swap(other.cells_);
        std::swap(size_, other.size_);
    }

private:
    // The key's cell, or the free cell where it would go; the table is never full.
    [[nodiscard]] std::size_t cellOf(const Key& k) const {
        const std::size_t mask = cells_.size() - 1;
        std::uint64_t h = k.first * 0x9E3779B97F4A7C15ull ^ k.second;
        h = (h ^ (h >> 31)) * 0xBF58476D1CE4E5B9ull;
        for (std::size_t i = static_cast<std::size_t>(h ^ (h >> 29)) & mask;; i = (i + 1) & mask)
            if (cells_[i] == k || cells_[i] == Key{}) return i;
    }
    void grow() {
        std::vector<Key> old = std::move(cells_);
        cells_.assign(std::max<std::size_t>(64, old.size() * 2), Key{});
        for (const Key& k : old)
            if (k != Key{}) cells_[cellOf(k)] = k;
    }

    std::vector<Key> cells_;  // a power of two in size, at most half full
    std::size_t size_ = 0;
};

// Bullet's world, but for the bounds of fast trigger bodies (arrows): those are
// given room for the next few steps of their flight, so that the broadphase moves
// them in its tree every few steps instead of at every one. Bounds only decide
// which pairs are looked at; the exact tests after the step decide what touched.
// A collision object's user index 2 holds these flags.
constexpr int kRoomyBounds = 1;  // bounds with room ahead
constexpr int kCoasting = 2;     // a body the world moves itself (see coast())
constexpr int kRoomySteps = 2;   // steps of flight that room covers

class DynamicsWorld final : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
    float lookAhead = 0.0f;  // seconds of flight ahead that a roomy body's bounds cover
    float stepTime = 0.0f;   // the step's length

    void updateAabbs() override {
        for (int i = 0; i < m_collisionObjects.size(); ++i) {
            btCollisionObject* o = m_collisionObjects[i];
            if (!m_forceUpdateAllAabbs && !o->isActive()) continue;
            if ((o->getUserIndex2() & kRoomyBounds) != 0 && o->getInternalType() == btCollisionObject::CO_RIGID_BODY)
                updateRoomyAabb(static_cast<btRigidBody&>(*o));
            else
                updateSingleAabb(o);
        }
    }

    // Bullet works out a kinematic body's velocity from its last two poses; a
    // body the world moves itself has its own already.
    void saveKinematicState(btScalar timeStep) override {
        for (int i = 0; i < m_collisionObjects.size(); ++i) {
            btRigidBody* body = btRigidBody::upcast(m_collisionObjects[i]);
            if (!body || !body->isKinematicObject() || body->getActivationState() == ISLAND_SLEEPING) continue;
            if ((body->getUserIndex2() & kCoasting) != 0)
                body->setInterpolationWorldTransform(body->getWorldTransform());
            else
                body->saveKinematicState(timeStep);
        }
    }

private:
    // As Bullet bounds a moving body (where it is and where it is predicted to
    // be, plus the contact threshold); while those bounds stay inside the room
    // last given, nothing changes. Otherwise the new room runs ahead along the
    // velocity. A body the world moves itself is already at the step's end, and
    // its bounds reach back to where the step began, so that they hold its path.
    void updateRoomyAabb(btRigidBody& body) {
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
};

}  // namespace

// ---------------------------------------------------------------- Impl

struct PhysicsWorld::Impl {
    PairFilter pairFilter;  // outlives the broadphase that points to it
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    // Declared last: destroyed first, while what it points to still exists.
    DynamicsWorld world{&dispatcher, &broadphase, &solver, &config};

    std::vector<Collider*> colliders;  // by slot; null = free
    std::vector<int> freeColliders;
    std::vector<RigidBody*> bodies;
    std::vector<int> freeBodies;
    std::vector<Joint*> joints;
    std::vector<int> freeJoints;
    std::size_t colliderCount = 0, bodyCount = 0;
    // The registered bodies and colliders of each object, in registration order,
    // so that finding an object's own is a lookup rather than a scan of its components.
    std::unordered_map<const GameObject*, std::vector<RigidBody*>> bodiesOn;
    std::unordered_map<const GameObject*, std::vector<Collider*>> collidersOn;
    // Objects that gained or lost a collider or a body since the last refresh:
    // their bodies may carry another, and their colliders whose body is not
    // known (new ones, and those of a body that went) are attached.
    std::vector<const GameObject*> collidersChangedOn;
    // Objects that changed parent or gained a body since the last refresh: the
    // colliders at and below them may belong to another body. Past kMaxSubtrees
    // of them, every collider is looked at again instead.
    static constexpr std::size_t kMaxSubtrees = 1024;
    std::vector<Ref<GameObject>> subtreesToCheck;
    bool checkAll = false;
    // Calls f(collider) for each collider registered at or below `top`.
    template <class F>
    void forEachColliderBelow(const GameObject& top, F&& f) {
        walkStack.assign(1, &top.transform());
        while (!walkStack.empty()) {
            const Transform* t = walkStack.back();
            walkStack.pop_back();
            if (auto it = collidersOn.find(&t->gameObject()); it != collidersOn.end())
                for (Collider* c : it->second) f(*c);
            walkStack.insert(walkStack.end(), t->children().begin(), t->children().end());
        }
    }
    std::vector<const Transform*> walkStack;  // kept for its storage
    void checkBelow(GameObject& go) {
        if (subtreesToCheck.size() < kMaxSubtrees)
            subtreesToCheck.emplace_back(go);
        else
            checkAll = true;
    }
    // The layer table as this world last paired its colliders.
    std::uint64_t layersSeen = layerGeneration;
    // The layer table changed: every collider and body is built, and so paired, again.
    void repairAll() {
        for (Collider* c : colliders)
            if (c) dirty(*c);
        for (RigidBody* b : bodies)
            if (b) dirty(*b);
        layersSeen = layerGeneration;
    }
    // What the next build looks at: the slots of colliders whose shape, and of
    // bodies whose settings, changed since the last one (a slot may come twice,
    // or hold something built since; the flags decide).
    std::vector<int> dirtyColliders, dirtyBodies;
    void dirty(Collider& c) {
        if (!c.shapeDirty_) dirtyColliders.push_back(c.slot_);
        c.shapeDirty_ = true;
        owner.markBuildPending();
    }
    void dirty(RigidBody& b) {
        if (!b.dirty_) dirtyBodies.push_back(b.slot_);
        b.dirty_ = true;
        owner.markBuildPending();
    }
    template <class T>
    static void forget(std::unordered_map<const GameObject*, std::vector<T*>>& on, T& item) {
        auto it = on.find(&item.gameObject());
        if (it == on.end()) return;
        std::erase(it->second, &item);
        if (it->second.empty()) on.erase(it);
    }
    // The first of `T` registered on `go` in the object's component order.
    template <class T>
    static T* firstOn(const std::unordered_map<const GameObject*, std::vector<T*>>& on, const GameObject& go) {
        auto it = on.find(&go);
        if (it == on.end()) return nullptr;
        if (it->second.size() == 1) return it->second.front();
        for (const auto& comp : go.components())
            if (std::find(it->second.begin(), it->second.end(), comp.get()) != it->second.end())
                return static_cast<T*>(comp.get());
        return nullptr;
    }
    std::uint64_t nextSerial = 1;

    // A pair of colliders, keyed by their serials (lower first).
    struct Pair {
        std::uint64_t lo = 0, hi = 0;
        Ref<Collider> a, b;  // a has serial lo
        bool operator<(const Pair& o) const { return lo != o.lo ? lo < o.lo : hi < o.hi; }
        bool operator==(const Pair& o) const { return lo == o.lo && hi == o.hi; }
    };
    std::vector<Pair> triggerPairs;  // overlapping at the end of the last step, sorted
    using Key = PairKeySet::Key;
    PairKeySet contactKeys;   // solid pairs touching at the end of the last step
    PairKeySet touchingNow;   // filled by each step, then swapped with contactKeys
    std::vector<std::pair<int, RigidBody*>> movedBodies;  // (depth, body), kept for its storage
    // By collider slot: whether the collider has a collision object of its own
    // (not carried by its body), and whether it rides on a dynamic body, so that
    // pose passes skip the rest without reading them.
    enum OwnObject : std::uint8_t { kNone = 0, kOwn = 1, kFollower = 2 };
    std::vector<std::uint8_t> ownObject;
    std::size_t followers = 0;  // slots marked kFollower
    void markOwnObject(const Collider& c, OwnObject kind) {
        const auto slot = static_cast<std::size_t>(c.slot_);
        if (slot >= ownObject.size()) {
            if (kind == kNone) return;
            ownObject.resize(slot + 1, kNone);
        }
        if (ownObject[slot] == kFollower) --followers;
        if (kind == kFollower) ++followers;
        ownObject[slot] = kind;
    }
    // What moved too far in the step to be judged by its end pose alone.
    struct SweepPath {
        RigidBody* body;
        glm::vec3 p0, p1;
        glm::quat q0, q1;
        glm::vec3 c0, c1;          // the shape's centre at both ends
        glm::vec3 lo, hi;          // bounds of a sphere's whole path
        bool fromPairs = false;    // its candidates are its broadphase pairs
        std::vector<Collider*> near;
    };
    std::vector<SweepPath> sweepPaths;  // kept for their storage
    std::vector<int> pathOfSlot;        // by collider slot: its path this step, or -1
    // By collider slot: a sphere swept this step. Everything it touches at the
    // end of its path is among its sweep's hits, so the pair pass leaves it out.
    std::vector<char> sphereSwept;

    Collider* colliderOf(const btCollisionObject* o) const {
        const int slot = o->getUserIndex();
        return slot >= 0 && slot < static_cast<int>(colliders.size()) ? colliders[slot] : nullptr;
    }

    static Motion motionOf(const Collider& c) {
        if (c.body_) return c.body_->isKinematic_ ? Motion::Moving : Motion::Dynamic;
        return c.moving_ ? Motion::Moving : Motion::Static;
    }

    // Whether a and b may report contacts with each other at all.
    static bool mayPair(const Collider& a, const Collider& b) {
        if (&a == &b || !PhysicsWorld::layersCollide(a.layer_, b.layer_)) return false;
        if (a.body_ && a.body_ == b.body_) return false;
        if (!a.body_ && !b.body_ && &a.transform().root() == &b.transform().root()) return false;
        return !(motionOf(a) == Motion::Static && motionOf(b) == Motion::Static);
    }

    static Pair makePair(Collider& x, Collider& y) {
        return x.serial_ < y.serial_ ? Pair{x.serial_, y.serial_, Ref<Collider>(x), Ref<Collider>(y)}
                                     : Pair{y.serial_, x.serial_, Ref<Collider>(y), Ref<Collider>(x)};
    }

    // A solid contact that began, with what each side is told.
    struct Contact {
        Pair pair;
        glm::vec3 point{0.0f};
        glm::vec3 normalOnB{0.0f};  // from b toward a
    };
    // A fast body's path in one step and what it met on the way, in order.
    struct Sweep {
        Ref<RigidBody> body;
        glm::vec3 fromPosition, toPosition;
        glm::quat fromRotation, toRotation;
        std::vector<std::pair<float, Ref<Collider>>> hits;  // (fraction of the path, collider)
    };

    PhysicsWorld& owner;
    explicit Impl(PhysicsWorld& w) : owner(w) {
        broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&pairFilter);
        dispatcher.setNearCallback(nearCallback);
    }

    // building
    void build();
    void refreshAttachments();
    void takeDownBody(RigidBody& b);
    void takeDownJointsOf(RigidBody& b);
    void rebuildCollider(Collider& c);
    // Static colliders sleep, and a sleeping body is not tested against them: a
    // static solid that appears or goes away wakes the bodies asleep around it.
    void wakeSleepersAround(const btCollisionObject& obj);
    void buildBody(RigidBody& b);
    [[nodiscard]] bool jointUses(const RigidBody& b) const;
    void buildJoints();
    // poses
    // Who asks for poses: the step, before or after simulating, or a query.
    enum class Sync { BeforeStep, AfterStep, ForQueries };
    void syncColliderPose(Collider& c, Sync when);
    void syncPosesFromTransforms(Sync when);
    void writeBackDynamicBodies();
    // The step of the bodies the world moves itself, before Bullet's.
    void coast(float dt);
    void refreshPrimaryShape(RigidBody& b, const glm::vec3& p, const glm::quat& q);
    // gathering and reporting
    std::vector<Sweep> sweepFastBodies();
    std::vector<Pair> gatherTriggerPairs(const std::vector<Sweep>& sweeps);
    bool touching(const Collider& a, const Collider& b);
    // The contacts that began this step; every touching pair is kept for the next.
    std::vector<Contact> gatherContacts();
    void dispatch(std::vector<Sweep>& sweeps, const std::vector<Pair>& pairs, const std::vector<Contact>& began);
    template <class Call>
    void deliver(const Pair& p, Call&& call);
    void deliverTrigger(const Pair& p, bool enter);
    void deliverCollision(const Contact& c);
    void placeBody(RigidBody& b, const glm::vec3& p, const glm::quat& q);
    // query helpers
    bool accepts(const Collider& c, LayerMask layers, bool includeTriggers) const {
        return layerMatches(c, layers) && (includeTriggers || !c.isTrigger());
    }
    static bool layerMatches(const Collider& c, LayerMask layers) { return (layers >> c.layer()) & 1u; }
    template <class T>
    static int takeSlot(std::vector<T*>& table, std::vector<int>& freeSlots, T* item) {
        if (!freeSlots.empty()) {
            const int slot = freeSlots.back();
            freeSlots.pop_back();
            table[slot] = item;
            return slot;
        }
        table.push_back(item);
        return static_cast<int>(table.size()) - 1;
    }
    // Frees the item's slot and marks it as in no world.
    template <class T>
    static void releaseSlot(std::vector<T*>& table, std::vector<int>& freeSlots, T& item) {
        table[item.slot_] = nullptr;
        freeSlots.push_back(item.slot_);
        item.world_ = nullptr;
        item.slot_ = -1;
    }
    static const detail::WorldShape& shapeOf(const Collider& c) { return c.worldShape_; }
    static std::uint64_t serialOf(const Collider& c) { return c.serial_; }
    static const btCollisionObject* bulletObjectOf(const Collider& c) {
        if (c.primary_) return c.body_ && c.body_->btBody_ ? c.body_->btBody_.get() : nullptr;
        return c.btObject_.get();
    }
};

namespace {

bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
    if (!PhysicsWorld::layersCollide(layerOfProxy(p0), layerOfProxy(p1))) return false;
    if (const int tag = bodyTagOf(p0); tag != 0 && tag == bodyTagOf(p1)) return false;
    if (isTriggerProxy(p0) || isTriggerProxy(p1)) return true;
    return (p0->m_collisionFilterGroup & p1->m_collisionFilterMask & kGroupBits) != 0 &&
           (p1->m_collisionFilterGroup & p0->m_collisionFilterMask & kGroupBits) != 0;
}

// `body` is the slot of the body the collider belongs to, or -1.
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

// The collider's world pose (its centre offset applied) and its shape there.
struct ColliderPose {
    glm::vec3 position;
    glm::quat rotation;
};
ColliderPose colliderPose(const Collider& c, const glm::vec3& objPos, const glm::quat& objRot,
                          const glm::vec3& scale) {
    return {objPos + objRot * (c.center() * scale), objRot};
}

void fillWorldShape(const Collider& c, const ColliderPose& p, const glm::vec3& scale, detail::WorldShape& s) {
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
    detail::computeBounds(s);
}

std::unique_ptr<btCollisionShape> makeShape(const detail::WorldShape& s) {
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

// Smallest half extent of a shape: a body moving less than half of it per step
// cannot pass through anything as thick as itself between two steps.
float smallestHalfExtent(const detail::WorldShape& s) {
    switch (s.kind) {
        case ColliderShape::Box:
            return std::min({s.halfExtents.x, s.halfExtents.y, s.halfExtents.z});
        case ColliderShape::Sphere:
        case ColliderShape::Capsule:
            return s.radius;
    }
    return kMinExtent;
}

int depthOf(const Transform& t) {
    int d = 0;
    for (const Transform* p = t.parent(); p; p = p->parent()) ++d;
    return d;
}

}  // namespace

PhysicsWorld::PhysicsWorld(Scene& scene) : scene_(scene), impl_(std::make_unique<Impl>(*this)) {
    impl_->world.setGravity(bt(gravity_));
    // Static and moving colliders update their own bounds when they move.
    impl_->world.setForceUpdateAllAabbs(false);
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
    // Its colliders lie below it. One that left since the last refresh hangs
    // below an object waiting to be checked, and is attached again from there
    // before anything reads its body.
    impl_->forEachColliderBelow(b.gameObject(), release);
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
    if (j.constraint_) impl_->world.removeConstraint(j.constraint_.get());
    j.constraint_.reset();
    j.builtA_.reset();
    j.builtB_.reset();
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

// ---------------------------------------------------------------- building

void PhysicsWorld::Impl::takeDownJointsOf(RigidBody& b) {
    for (Joint* j : joints) {
        if (!j || !j->constraint_) continue;
        if (j->builtA_.get() != &b && j->builtB_.get() != &b) continue;
        world.removeConstraint(j->constraint_.get());
        j->constraint_.reset();
        j->builtA_.reset();
        j->builtB_.reset();
        owner.markBuildPending();
    }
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

void PhysicsWorld::Impl::refreshAttachments() {
    // Each body carries the first registered collider on its own object.
    auto carry = [&](RigidBody* b) {
        Collider* wanted = firstOn(collidersOn, b->gameObject());
        if (wanted == b->shapeCollider_) return;
        takeDownBody(*b);
        if (b->shapeCollider_) {
            b->shapeCollider_->primary_ = false;
            dirty(*b->shapeCollider_);
        }
        b->shapeCollider_ = wanted;
        if (wanted) {
            wanted->primary_ = true;
            dirty(*wanted);
        }
        dirty(*b);
    };
    for (const GameObject* go : collidersChangedOn)
        if (auto it = bodiesOn.find(go); it != bodiesOn.end())
            for (RigidBody* b : it->second) carry(b);
    // Each collider belongs to the nearest registered body at or above it. Only
    // a body coming or going, or a change of parent on the way up, can change
    // that for a collider whose body is known.
    auto attach = [&](Collider& c) {
        c.attachmentKnown_ = true;
        RigidBody* found = nullptr;
        if (!bodiesOn.empty())
            for (Transform* t = &c.transform(); t && !found; t = t->parent()) found = firstOn(bodiesOn, t->gameObject());
        if (found == c.body_) return;
        c.body_ = found;
        dirty(c);
    };
    if (checkAll) {
        for (Collider* c : colliders)
            if (c) attach(*c);
    } else {
        for (const GameObject* go : collidersChangedOn)
            if (auto it = collidersOn.find(go); it != collidersOn.end())
                for (Collider* c : it->second)
                    if (!c->attachmentKnown_) attach(*c);
        for (const Ref<GameObject>& top : subtreesToCheck)
            if (const GameObject* go = top.get()) forEachColliderBelow(*go, attach);
    }
    collidersChangedOn.clear();
    subtreesToCheck.clear();
    checkAll = false;
    owner.attachmentsDirty_ = false;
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
    bulletGroup(c, motion, childOfDynamic, c.body_ ? c.body_->slot_ : -1, group, mask);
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
    if (!sc && b.isKinematic_ && !jointUses(b)) {
        // Nothing to simulate and nothing to meet: the body stays out of Bullet
        // (its child colliders carry their own shapes) until a joint needs it.
        b.builtKinematic_ = true;
        b.dirty_ = false;
        b.pendingVelocity_ = b.pendingAngularVelocity_ = glm::vec3(0.0f);
        b.writtenPosition_ = p;
        b.writtenRotation_ = q;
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
    // A dynamic body whose shape is a trigger touches nothing solid: unless a joint
    // holds it, it moves by its velocity and gravity alone (see coast()).
    const bool coasting = !kinematic && sc && sc->isTrigger() && !jointUses(b);
    const float mass = kinematic || coasting ? 0.0f : b.mass_;
    btVector3 inertia(0, 0, 0);
    if (mass > 0.0f && sc) shape->calculateLocalInertia(mass, inertia);
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
    info.m_startWorldTransform = pose(p, q);
    info.m_linearDamping = std::min(b.drag_, 1.0f);
    info.m_angularDamping = std::min(b.angularDrag_, 1.0f);
    auto body = std::make_unique<btRigidBody>(info);
    body->setUserIndex(sc ? sc->slot_ : -1);
    if (!kinematic && sc && sc->isTrigger()) body->setUserIndex2(kRoomyBounds | (coasting ? kCoasting : 0));
    int flags = body->getCollisionFlags();
    if (kinematic || coasting) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    if (!sc || sc->isTrigger()) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    body->setCollisionFlags(flags);
    if (!b.useGravity_) body->setFlags(body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    if (kinematic || coasting) body->setActivationState(DISABLE_DEACTIVATION);
    int group = kGroupQueryOnly, mask = 0;
    if (sc) bulletGroup(*sc, kinematic ? Motion::Moving : Motion::Dynamic, false, b.slot_, group, mask);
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
    // The colliders of a changed body are built again too (their group may
    // change). With attachments current, all of them lie at or below its object.
    for (std::size_t i = 0; i < dirtyBodies.size(); ++i) {
        RigidBody* b = bodyAt(dirtyBodies[i]);
        if (!b || !b->dirty_) continue;
        takeDownBody(*b);
        forEachColliderBelow(b->gameObject(), [&](Collider& c) {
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

// ---------------------------------------------------------------- poses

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
    for (std::size_t slot = 0; slot < ownObject.size(); ++slot)
        if (ownObject[slot]) syncColliderPose(*colliders[slot], when);
    for (RigidBody* b : bodies) {
        if (!b || !b->btBody_) continue;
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

// A body that touches nothing solid and hangs on no joint is moved here as
// Bullet would move it (damping, then gravity, then the pose along the new
// velocity), and handed to Bullet as a kinematic body already where the step
// takes it: its integration and the constraint solver are spared one body each.
// A thousand arrows in flight had made a sixth of the step's time.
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
    if (moved.empty() || followers == 0) return;
    // Colliders on children of dynamic bodies follow the transforms just written.
    for (std::size_t slot = 0; slot < ownObject.size(); ++slot)
        if (ownObject[slot] == kFollower) syncColliderPose(*colliders[slot], Sync::AfterStep);
}

// ---------------------------------------------------------------- gathering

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
        // The broadphase pairs every two proxies whose fattened bounds overlap.
        // While the body's proxy still spans its whole path, the colliders its
        // path can meet are among that proxy's pairs.
        const auto* proxy = static_cast<const btDbvtProxy*>(b->btBody_->getBroadphaseHandle());
        if (proxy && proxy->leaf) {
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
        if (sc.worldShape_.kind == ColliderShape::Sphere) sphereSwept[slot] = 1;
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
        if (swept(bp.m_pProxy0) || swept(bp.m_pProxy1)) continue;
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
        if (!a || !b || !mayPair(*a, *b)) continue;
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
            if (auto* b = dynamic_cast<Behaviour*>(comp.get())) out.emplace_back(*b);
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
    if (impl_->layersSeen != layerGeneration) impl_->repairAll();
    if (buildPending_) impl_->build();
    impl_->syncPosesFromTransforms(Impl::Sync::BeforeStep);
    if (buildPending_) impl_->build();
    impl_->world.lookAhead = static_cast<float>(kRoomySteps) * dt;
    impl_->world.stepTime = dt;
    impl_->coast(dt);
    impl_->world.stepSimulation(dt, 0);
    impl_->writeBackDynamicBodies();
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
