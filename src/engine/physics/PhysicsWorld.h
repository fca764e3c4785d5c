#pragma once
// PhysicsWorld: the scene's rigid-body simulation (Bullet, discrete world) and
// its queries. Reach it with `scene.system<PhysicsWorld>()`.
//
// Its files, in src/engine/physics:
//   PhysicsWorld.cpp        the world: settings, registration, the step in order, queries
//   PhysicsAttachments.cpp  which body owns which collider, worked out again after changes
//   PhysicsBuild.cpp        building: the pair filter and groups, shapes, collision
//                           objects, bodies and joints
//   PhysicsPoses.cpp        poses: transforms to Bullet before a step, the bodies the
//                           world moves itself, Bullet to transforms after it, and the
//                           broadphase bounds of fast trigger bodies
//   PhysicsSweeps.cpp       sweeps of bodies that moved too far in a step
//   PhysicsContacts.cpp     contact gathering (trigger overlaps, solid contacts) and dispatch
//   PhysicsWorldImpl.h      the insides they share (PhysicsWorld::Impl, eng::detail)
//
// Each fixed step (Time::fixedDeltaTime of game time, so nothing moves at time
// scale 0) runs in this order, after the behaviours' FixedUpdate:
//   1. colliders and kinematic bodies moved by code since the last step are
//      brought to their transforms' poses; shapes whose size changed are rebuilt;
//   2. the simulation advances one step; dynamic bodies write their transforms;
//   3. fast dynamic bodies are swept along their motion, so a small body moving
//      half a unit a step still meets a thin collider on its way;
//   4. trigger overlaps and new solid contacts are gathered, then reported.
// No game code runs inside the simulation: callbacks come after it, and each call
// is checked first (a collider disabled or an object destroyed by an earlier
// callback of the same step receives nothing more).
//
// Trigger rule: when two enabled colliders, at least one a trigger, start to
// overlap, OnTriggerEnter(other) reaches the behaviours of each collider's object
// and, for a collider on a child of its body, of the body's object too; once per
// entry, and OnTriggerExit when they part. Colliders of one body, and colliders
// without a body under one root object, never report each other; nor do two
// colliders that have never moved. A collider that is disabled or destroyed while
// overlapping reports no exit.
//
// A dynamic body swept into a trigger is reported at the point where it touched,
// in the order of its path: its transform stands there during the callbacks. If
// no callback stopped or moved it, it then goes on to where the step took it.
//
// Layers: colliders on two layers set not to collide take part in no pair with
// each other (no trigger report, no contact, no sweep hit); queries still see
// both. The setting is the program's, shared by every world; all layers
// collide until told otherwise.
//
// Queries see colliders where the last step (or syncTransforms) left them.
// Which body a collider belongs to is worked out again, before the next step or
// query, whenever a body or a collider is enabled or disabled or a change of
// parent moves it under another body.
//
// Fast spheres (arrows) are swept exactly, as rays against the shapes grown by
// their radius.
//
// Fast paths (setFastPaths, on by default) are shortcuts for crowded scenes that
// must change no result: a moving trigger body's broadphase bounds run a couple
// of steps ahead along its velocity; a kinematic body with no collider of its
// own stays out of Bullet until a joint needs it; a dynamic body whose own shape
// is a trigger, held by no joint, is moved by the world itself as Bullet would
// (damping, gravity, then the pose) and Bullet sees it as kinematic; a swept
// sphere takes its candidates from its broadphase pairs and is left out of the
// pair pass; the pair cache never holds two colliders of one body; trigger pairs
// skip Bullet's narrow phase; only active objects are bounded again each step;
// which body owns which collider is worked out again only where something
// changed; the pose passes skip the colliders their bodies carry; taking a
// collision object out visits its own broadphase pairs, not every pair. Each is marked
// "fast path" where it lives, next to the plain way (Bullet's own, or every
// collider looked at) taken with the switch off, and a differential test runs
// scenes both ways and compares what they report. One changes the order of
// Bullet's own work: bounding only active objects leaves a static collider in
// the broadphase's tree of things at rest, where Bullet alone would move it to
// the tree of moving things at every step; the pairs are the same, made in
// another order, so bodies piled on one another (or jointed) round differently
// and a long run of them drifts apart.
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Scene.h"
#include "engine/physics/Collision.h"

namespace eng {

class Collider;
class RigidBody;
class Joint;

class PhysicsWorld final : public SceneSystem {
public:
    explicit PhysicsWorld(Scene& scene);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // World gravity in units per second squared; (0, -9.81, 0) by default.
    [[nodiscard]] glm::vec3 gravity() const { return gravity_; }
    void setGravity(const glm::vec3& g);

    // The first collider a ray from `origin` along `direction` enters closer than
    // `maxDistance` (a surface at exactly maxDistance is missed). A ray that starts
    // inside a collider does not hit that collider. False for a zero direction.
    [[nodiscard]] bool raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                               RaycastHit& hit, LayerMask layers = kAllLayers,
                               bool includeTriggers = true);
    // Whether any collider overlaps or touches the sphere.
    [[nodiscard]] bool checkSphere(const glm::vec3& center, float radius, LayerMask layers = kAllLayers,
                                   bool includeTriggers = true);
    // Every collider that overlaps or touches the sphere, in registration order.
    [[nodiscard]] std::vector<Collider*> overlapSphere(const glm::vec3& center, float radius,
                                                       LayerMask layers = kAllLayers,
                                                       bool includeTriggers = true);
    // The first collider that a sphere moved from `origin` along `direction` meets
    // within `maxDistance`; colliders it overlaps at the start are not reported.
    [[nodiscard]] bool sphereCast(const glm::vec3& origin, float radius, const glm::vec3& direction,
                                  float maxDistance, RaycastHit& hit, LayerMask layers = kAllLayers,
                                  bool includeTriggers = true);

    // Whether colliders on layers a and b (0..31) meet each other; applies to
    // every world from its next step or query.
    static void setLayerCollision(int a, int b, bool collide);
    [[nodiscard]] static bool layersCollide(int a, int b);

    // Brings colliders and kinematic bodies moved by code to their transforms'
    // poses now, for a query that must see this frame's moves.
    void syncTransforms();

    // Whether the fast paths above are taken; on by default, off for every new
    // world when the environment holds BOWHOLD_PHYSICS_FAST_PATHS=0. A change
    // builds every collider and body again before the next step or query.
    [[nodiscard]] bool fastPaths() const;
    void setFastPaths(bool on);

    // Registered colliders and bodies (for tests and statistics).
    [[nodiscard]] std::size_t colliderCount() const;
    [[nodiscard]] std::size_t bodyCount() const;

    void fixedStep(float dt) override;
    void onSceneCleared() override;
    void onParentChanged(Transform& t) override;

    struct Impl;  // defined with the implementation only

private:
    friend class Collider;
    friend class RigidBody;
    friend class Joint;

    void addCollider(Collider& c);
    void removeCollider(Collider& c);
    void addBody(RigidBody& b);
    void removeBody(RigidBody& b);
    void addJoint(Joint& j);
    void removeJoint(Joint& j);
    // A body or collider changed in a way that may change which body owns which collider.
    void markAttachmentsDirty() { attachmentsDirty_ = buildPending_ = true; }
    // Which body carries which collider is known for the hierarchy as it stands.
    [[nodiscard]] bool attachmentsCurrent() const { return !attachmentsDirty_; }
    // Something must be built or rebuilt before the next step or query.
    void markBuildPending() { buildPending_ = true; }
    // A registered collider's shape, or a registered body's settings, changed:
    // it is built again before the next step or query.
    void markDirty(Collider& c);
    void markDirty(RigidBody& b);

    Scene& scene_;
    glm::vec3 gravity_{0.0f, -9.81f, 0.0f};
    bool attachmentsDirty_ = true;
    bool buildPending_ = true;
    std::unique_ptr<Impl> impl_;
};

}  // namespace eng
