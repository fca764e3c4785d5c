#pragma once
// The physics world's insides, shared by its files (see the index in
// PhysicsWorld.h) and by nothing else. Sections:
//   conversions and filters (eng::detail)
//   the pair set and Bullet's world with its bounds of fast trigger bodies (eng::detail)
//   PhysicsWorld::Impl: the Bullet world and the tables of colliders, bodies and
//   joints, with the operations each file defines
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Joint.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"

namespace eng::detail {

// ---------------------------------------------------------------- conversions and filters

inline btVector3 bt(const glm::vec3& v) { return {v.x, v.y, v.z}; }
inline btQuaternion bt(const glm::quat& q) { return {q.x, q.y, q.z, q.w}; }
inline glm::vec3 gl(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline glm::quat gl(const btQuaternion& q) { return {q.w(), q.x(), q.y(), q.z()}; }
inline btTransform pose(const glm::vec3& p, const glm::quat& q) { return btTransform(bt(q), bt(p)); }
inline bool finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
// Axis-aligned boxes given by their corners: whether they meet (touching counts),
// and whether the first holds the second.
inline bool boxesMeet(const glm::vec3& lo, const glm::vec3& hi, const glm::vec3& lo2, const glm::vec3& hi2) {
    return glm::all(glm::lessThanEqual(lo, hi2)) && glm::all(glm::lessThanEqual(lo2, hi));
}
inline bool boxHolds(const glm::vec3& lo, const glm::vec3& hi, const glm::vec3& lo2, const glm::vec3& hi2) {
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

inline bool isTriggerProxy(const btBroadphaseProxy* p) { return (p->m_collisionFilterGroup & kGroupTrigger) != 0; }

// Which layers meet which: bit b of layerMasks[a] is set when layers a and b
// collide. `layerGeneration` counts changes, so that worlds re-pair what they hold.
inline std::array<std::uint32_t, 32> layerMasks = [] {
    std::array<std::uint32_t, 32> all{};
    all.fill(~0u);
    return all;
}();
inline std::uint64_t layerGeneration = 0;

// Keeps out of the pair cache the pairs of layers that do not collide, and solid
// pairs outside Bullet's own group and mask rule; a trigger is paired with
// everything else. A proxy's group carries its collider's layer above the group
// bits, so the verdict needs nothing but the two proxies. Pairs are filtered when
// made: a change of layer, or of the layer table, builds the colliders concerned again.
constexpr int kLayerShift = 16;
inline int layerOfProxy(const btBroadphaseProxy* p) { return (p->m_collisionFilterGroup >> kLayerShift) & 31; }
// Fast path: the colliders of one body never meet each other. A proxy's mask
// carries, above the group bits, the body its collider belongs to (the body's
// slot plus one; zero for none, and always zero with the fast paths off), so
// those pairs are left out of the pair cache: an enemy's reach and its own hit
// volumes overlap for good, and made a third of all the pairs.
constexpr int kGroupBits = 31;
constexpr int kBodyShift = 8;
inline int bodyTagOf(const btBroadphaseProxy* p) { return p->m_collisionFilterMask >> kBodyShift; }
struct PairFilter final : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
};

// Bullet's hashed pair cache, but for one fast path: it knows each proxy's
// partners, so that taking a collision object out of the world (an enemy
// parked by its pool, an arrow that sticks) visits that object's own pairs
// instead of every pair in the world, twice. The pairs are cleaned and removed
// in the order Bullet's scan of the whole array would take them (the lowest
// place in the array first), so the array, and everything that walks it after,
// stays exactly as Bullet leaves it. With `indexed` off (the plain path) the
// partners are still kept, but Bullet's own scans run.
class PairCache final : public btHashedOverlappingPairCache {
public:
    bool indexed = true;

    btBroadphasePair* addOverlappingPair(btBroadphaseProxy* p0, btBroadphaseProxy* p1) override;
    void* removeOverlappingPair(btBroadphaseProxy* p0, btBroadphaseProxy* p1, btDispatcher* dispatcher) override;
    void removeOverlappingPairsContainingProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;
    void cleanProxyFromPairs(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;

private:
    // The pairs of `proxy` by their places in the pair array, lowest first.
    std::vector<int>& placesOf(btBroadphaseProxy* proxy);
    void unlink(btBroadphaseProxy* a, btBroadphaseProxy* b);

    std::unordered_map<const btBroadphaseProxy*, std::vector<btBroadphaseProxy*>> partners_;
    std::vector<int> places_;  // kept for its storage
    // The proxy whose pairs places_ holds since it was cleaned, until any pair
    // comes or goes (null: none).
    const btBroadphaseProxy* placesFor_ = nullptr;
};

// Fast path: the simulation's narrow phase without the trigger pairs. (Only the
// step goes through here; the exact tests of trigger pairs use Bullet's
// algorithms directly.) With the fast paths off Bullet's own near callback runs
// and the trigger pairs' manifolds are passed over when contacts are gathered.
void nearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info);

// Longest ray or sweep handed to Bullet; "infinite" queries are clamped to it.
constexpr float kFarDistance = 1e5f;
// A solid contact counts as touching within this gap (units).
constexpr float kTouchingGap = 0.005f;
// Smallest extent a shape is built with, so a zero size stays a valid shape.
constexpr float kMinExtent = 1e-4f;

enum class Motion { Dynamic, Moving, Static };

// `body` is the slot of the body the collider belongs to, or -1 (the pair filter's tag).
void bulletGroup(const Collider& c, Motion motion, bool childOfDynamic, int body, int& group, int& mask);

// The collider's world pose (its centre offset applied) and its shape there.
struct ColliderPose {
    glm::vec3 position;
    glm::quat rotation;
};
inline ColliderPose colliderPose(const Collider& c, const glm::vec3& objPos, const glm::quat& objRot,
                                 const glm::vec3& scale) {
    return {objPos + objRot * (c.center() * scale), objRot};
}
void fillWorldShape(const Collider& c, const ColliderPose& p, const glm::vec3& scale, WorldShape& s);
std::unique_ptr<btCollisionShape> makeShape(const WorldShape& s);
// Smallest half extent of a shape: a body moving less than half of it per step
// cannot pass through anything as thick as itself between two steps.
float smallestHalfExtent(const WorldShape& s);

// ---------------------------------------------------------------- the pair set and Bullet's world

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

// Bullet's world, but for two fast paths (PhysicsPoses.cpp): the bounds of fast
// trigger bodies (arrows) are given room for the next few steps of their flight,
// so that the broadphase moves them in its tree every few steps instead of at
// every one (bounds only decide which pairs are looked at; the exact tests after
// the step decide what touched); and a body the world moves itself keeps the
// velocity the world gave it. With `fastPaths` off both are Bullet's own.
// A collision object's user index 2 holds these flags.
constexpr int kRoomyBounds = 1;  // bounds with room ahead
constexpr int kCoasting = 2;     // a body the world moves itself (see coast())
constexpr int kRoomySteps = 2;   // steps of flight that room covers

class DynamicsWorld final : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
    bool fastPaths = true;
    float lookAhead = 0.0f;  // seconds of flight ahead that a roomy body's bounds cover
    float stepTime = 0.0f;   // the step's length

    void updateAabbs() override;
    // Bullet works out a kinematic body's velocity from its last two poses; a
    // body the world moves itself has its own already.
    void saveKinematicState(btScalar timeStep) override;

private:
    void updateRoomyAabb(btRigidBody& body);
};

}  // namespace eng::detail

namespace eng {

// ---------------------------------------------------------------- Impl

struct PhysicsWorld::Impl {
    using Motion = detail::Motion;

    detail::PairFilter pairFilter;  // outlives the broadphase that points to it
    detail::PairCache pairCache;    // likewise
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase{&pairCache};
    btSequentialImpulseConstraintSolver solver;
    // Declared last: destroyed first, while what it points to still exists.
    detail::DynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    // Whether the shortcuts marked "fast path" are taken (PhysicsWorld::setFastPaths).
    bool fastPaths = true;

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
    // Calls f(collider) for each collider that belongs to `b` as last worked out,
    // and perhaps for others below it (f checks). Fast path: only the subtree of
    // b's object is walked, where all of them lie while attachments are current;
    // a collider that left it since hangs below an object waiting to be checked.
    template <class F>
    void forEachColliderOf(const RigidBody& b, F&& f) {
        if (fastPaths) {
            forEachColliderBelow(b.gameObject(), f);
            return;
        }
        for (Collider* c : colliders)
            if (c && c->body_ == &b) f(*c);
    }
    std::vector<const Transform*> walkStack;  // kept for its storage
    void checkBelow(GameObject& go);
    // The layer table as this world last paired its colliders.
    std::uint64_t layersSeen = detail::layerGeneration;
    // The layer table (or the fast-paths switch) changed: every collider and body
    // is built, and so paired, again.
    void repairAll();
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
    using Key = detail::PairKeySet::Key;
    detail::PairKeySet contactKeys;   // solid pairs touching at the end of the last step
    detail::PairKeySet touchingNow;   // filled by each step, then swapped with contactKeys
    std::vector<std::pair<int, RigidBody*>> movedBodies;  // (depth, body), kept for its storage
    // By collider slot: whether the collider has a collision object of its own
    // (not carried by its body), and whether it rides on a dynamic body. Fast
    // path: the pose passes read this table and skip the rest without reading them.
    enum OwnObject : std::uint8_t { kNone = 0, kOwn = 1, kFollower = 2 };
    std::vector<std::uint8_t> ownObject;
    std::size_t followers = 0;  // slots marked kFollower
    void markOwnObject(const Collider& c, OwnObject kind);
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
    // By collider slot: a sphere swept this step. Fast path: everything it touches
    // at the end of its path is among its sweep's hits, so the pair pass leaves it out.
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
    explicit Impl(PhysicsWorld& w);
    // Turns the fast paths on or off; everything is built again before the next step.
    void setFastPaths(bool on);

    // which body owns which collider (PhysicsAttachments.cpp)
    void refreshAttachments();
    // building (PhysicsBuild.cpp)
    void build();
    void takeDownBody(RigidBody& b);
    void takeDownJointsOf(RigidBody& b);
    // Takes the joint's constraint out of Bullet (it is built again when needed).
    void takeDownJoint(Joint& j);
    void rebuildCollider(Collider& c);
    // Static colliders sleep, and a sleeping body is not tested against them: a
    // static solid that appears or goes away wakes the bodies asleep around it.
    void wakeSleepersAround(const btCollisionObject& obj);
    void buildBody(RigidBody& b);
    [[nodiscard]] bool jointUses(const RigidBody& b) const;
    void buildJoints();
    // poses (PhysicsPoses.cpp)
    // Who asks for poses: the step, before or after simulating, or a query.
    enum class Sync { BeforeStep, AfterStep, ForQueries };
    void syncColliderPose(Collider& c, Sync when);
    void syncPosesFromTransforms(Sync when);
    void trackMotion(RigidBody& b);
    float stepSeconds = 0.0f;  // the length of the step under way
    void writeBackDynamicBodies();
    // The step of the bodies the world moves itself, before Bullet's.
    void coast(float dt);
    void refreshPrimaryShape(RigidBody& b, const glm::vec3& p, const glm::quat& q);
    // Puts a body, its transform and its shape at a pose (a swept body at a contact).
    void placeBody(RigidBody& b, const glm::vec3& p, const glm::quat& q);
    // sweeps (PhysicsSweeps.cpp)
    std::vector<Sweep> sweepFastBodies();
    // contact gathering and dispatch (PhysicsContacts.cpp)
    std::vector<Pair> gatherTriggerPairs(const std::vector<Sweep>& sweeps);
    bool touching(const Collider& a, const Collider& b);
    // The contacts that began this step; every touching pair is kept for the next.
    std::vector<Contact> gatherContacts();
    void dispatch(std::vector<Sweep>& sweeps, const std::vector<Pair>& pairs, const std::vector<Contact>& began);
    template <class Call>
    void deliver(const Pair& p, Call&& call);
    void deliverTrigger(const Pair& p, bool enter);
    void deliverCollision(const Contact& c);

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

}  // namespace eng
