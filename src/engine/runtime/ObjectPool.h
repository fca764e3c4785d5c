#pragma once
// ObjectPool: copies of object templates kept for reuse, for objects that come
// and go by the dozen (enemies of a swarm, their fallen bodies), so that a
// respawn activates a built copy instead of building a whole tree.
//
// Opt-in per template, per scene: a scene without the pool, or a template the
// pool does not keep, gets plain instantiate and destroy through spawn() and
// despawn(), so code written with them behaves exactly as before where no pool
// is set up.
//
// A released copy is parked at the end of the frame's LateUpdate (until then
// it is seen as a destroyed object would be): it is deactivated (its
// behaviours' sequences end) and whatever was attached to it since it was
// built (stuck arrows) is destroyed. When it is taken again (in a later frame:
// the work of a death and of a respawn falls in different frames) every object
// of its tree gets back the parent, local pose and active flag it was built
// with; drawables get their materials back, animators start over in their
// default states and particle systems empty, bodies at rest (the components
// the template built: what was added since is left as it is). Its objects and
// behaviours take the places in the scene's order and the dispatch list that a
// fresh copy's would take, so that a battle goes the same with or without the
// pool.
// Behaviours that keep state of their own implement Poolable.
//
// A copy keeps its identity across lives: a Ref taken in one life reads the
// next one. Pool only templates whose holders check gone() (or the copy's own
// count of lives) before trusting a Ref past release.
//
// A copy may be put under another object while out (blood on an arrow): it is
// parked as a root, so it neither rides on nor dies with what it hung from; if
// that is destroyed with the copy on it first, the copy is simply never taken
// again.
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Ref.h"
#include "engine/core/Scene.h"

namespace eng {

class Animator;
class Behaviour;
class Drawable;
class Material;
class ParticleSystem;
class RigidBody;

// A behaviour of a pooled template whose state outlives what the pool restores.
class Poolable {
public:
    virtual ~Poolable() = default;
    // The copy was taken out again, active, at its new pose, after an earlier
    // life: put the behaviour's state back as a fresh copy has it before its
    // Start. Start then runs again where a fresh copy's first Start would (before
    // its next FixedUpdate or Update). A reserved copy taken for the first time
    // starts as a fresh one does, without this.
    virtual void OnReuse() = 0;
};

// A behaviour of a pooled template that spawns other templates from the pool
// (a fallen body, blood): when copies of its template are reserved, copies of
// those are reserved with them.
class SpawnsPooled {
public:
    virtual ~SpawnsPooled() = default;
    // For `copies` copies of its template built ahead: the templates it spawns
    // and how many copies of each to build ahead with them (0: kept by the
    // pool, built when first spawned).
    virtual void spawnsAhead(int copies, std::vector<std::pair<std::string, int>>& out) const = 0;
};

class ObjectPool final : public SceneSystem {
public:
    explicit ObjectPool(Scene& scene);
    ~ObjectPool() override;

    // Keeps released copies of this template for reuse.
    void keep(std::string_view templateName);
    [[nodiscard]] bool keeps(std::string_view templateName) const;

    // A copy of the template at the pose: a parked one when there is one, else a
    // fresh one. nullptr (logged) for an unknown template.
    GameObject* take(std::string_view templateName, const glm::vec3& position, const glm::quat& rotation);
    // Builds copies of the template until `count` are parked (before a battle, so
    // that its frames only take and release), and likewise, unless told not to,
    // of what its copies spawn (SpawnsPooled). False for an unknown template.
    // Copies register their colliders as they are built: which of two colliders
    // met in one step reports first follows that order, so building ahead in
    // another order may play a scene otherwise.
    bool reserve(std::string_view templateName, int count, bool withSpawned = true);
    // Reserves for spawns to come, one name a spawn: as many copies of each
    // name as the list holds, at most `most`, in the order of the names.
    void reserveFor(const std::vector<std::string>& spawns, int most);
    // Hands back a copy this pool made; false (and nothing done) for any other object.
    bool release(GameObject& root);
    [[nodiscard]] bool owns(const GameObject& root) const;
    // A copy of this pool handed back and not taken since (parked, or to be
    // parked at the end of the frame).
    [[nodiscard]] bool released(const GameObject& root) const;

    // Which life of the copy is out: its count of takes, or -1 when it is not
    // out (released, parked, or not this pool's).
    [[nodiscard]] int lifeOf(const GameObject& root) const;

    [[nodiscard]] int built() const { return built_; }    // fresh copies made
    [[nodiscard]] int reused() const { return reused_; }  // parked copies taken
    [[nodiscard]] int parked(std::string_view templateName) const;
    // A parked copy of the template, to read what it was built with (the
    // templates it spawns); it stays parked. nullptr when none is.
    [[nodiscard]] const GameObject* anyParked(std::string_view templateName) const;

    void postLateUpdate(float dt) override;
    void onSceneCleared() override;

private:
    struct Node {
        Ref<GameObject> object;
        Ref<Transform> parent;
        glm::vec3 position, scale;
        glm::quat rotation;
        bool active;
    };
    struct Look {
        Ref<Drawable> drawable;
        std::vector<Material> materials;
    };
    // A behaviour that implements Poolable, as built: the pointers are trusted
    // only while `component` still reads them.
    struct Reusable {
        Ref<Component> component;
        Poolable* poolable;
        Behaviour* behaviour;  // null when it is no behaviour
    };
    struct Copy {
        std::string templateName;
        std::vector<Node> nodes;  // the tree as built, parents first; nodes[0] is the root
        std::vector<std::uint32_t> ownIndices;  // the nodes' object slots, sorted
        std::vector<Look> looks;
        // What a new life resets, in the tree's order, found once when it is built.
        std::vector<Ref<Animator>> animators;
        std::vector<Ref<ParticleSystem>> particleSystems;
        std::vector<Ref<RigidBody>> bodies;
        std::vector<Reusable> reusables;
        bool released = false;
        bool lived = false;  // taken at least once: its behaviours have started
        int lives = 0;       // times taken
    };
    // Forgets the copies destroyed while they were out.
    void prune();
    bool reserve(std::string_view templateName, int count, bool withSpawned, int depth);
    // A fresh copy becomes the pool's.
    Copy& adopt(GameObject& root, std::string_view templateName);
    void record(Copy& copy, GameObject& root);
    // Out of play: deactivated, what was attached since the build destroyed.
    void park(Copy& copy);
    // Back as built, before it is taken again.
    void restore(Copy& copy);

    Scene& scene_;
    std::unordered_set<std::string> kept_;
    // By the root's id, index and generation in one number.
    [[nodiscard]] static std::uint64_t key(ObjectId id) { return (std::uint64_t{id.index} << 32) | id.generation; }
    std::unordered_map<std::uint64_t, Copy> copies_;
    std::unordered_map<std::string, std::vector<Ref<GameObject>>> free_;  // parked, by template
    std::vector<std::uint64_t> releasedThisFrame_;
    std::vector<Transform*> parkWalk_;  // kept for its storage
    std::size_t pruneAt_ = 64;  // copies_ is pruned when it grows to this
    int built_ = 0, reused_ = 0;
};

// A copy of the template from the scene's pool when it keeps that template,
// else a fresh one (Scene::instantiate). nullptr (logged) for an unknown name.
GameObject* spawn(Scene& scene, std::string_view templateName, const glm::vec3& position, const glm::quat& rotation);
// Back to its pool if it came from one, else destroyed at the end of the frame.
void despawn(GameObject& object);
// The same after `delaySeconds` of game time, as a delayed Destroy counts it.
// A pooled copy goes back only if it is still in the life it was asked in: a
// copy released earlier and taken again lives its new life out.
void despawn(GameObject& object, float delaySeconds);
// Out of play for whoever holds it: to be destroyed, or handed back to its
// pool (parked copies included). A Ref to a pooled copy reads its next life
// once it is taken again, so holders check this before they trust one.
[[nodiscard]] bool gone(const GameObject& object);

}  // namespace eng
