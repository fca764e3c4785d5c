#pragma once
// Scene: owns the running game's objects, the behaviours' dispatch lists, the
// sequence scheduler and the scene systems (physics, animation, tweens, ...).
//
// There is one Scene for the run. Loading a scene by name (SceneManager) destroys
// every object not marked as a survivor and builds the named scene into it, so
// systems stay and only their contents change.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/ObjectTemplate.h"
#include "engine/core/Sequence.h"

namespace eng {

class Behaviour;
class Scene;

// A facility that lives with the scene and takes part in the frame.
// Components register with it in OnEnable and leave in OnDisable.
class SceneSystem {
public:
    virtual ~SceneSystem() = default;
    // Once per frame, right after the frame's input is applied and before the
    // fixed steps (UI event delivery here); runs while game time stands still too.
    virtual void inputUpdate() {}
    // After the behaviours' FixedUpdate, once per fixed step (physics steps here).
    virtual void fixedStep(float /*dt*/) {}
    // After the sequences resume and before LateUpdate (animation poses here).
    virtual void preLateUpdate(float /*dt*/) {}
    // After LateUpdate (tweens here).
    virtual void postLateUpdate(float /*dt*/) {}
    // Called when the scene drops every non-survivor object, after they are gone.
    virtual void onSceneCleared() {}
    // A transform of this scene changed parent: it and everything below it now
    // hang somewhere else in the hierarchy.
    virtual void onParentChanged(Transform& /*t*/) {}
    // Systems of a kind run in the order of this number (lower first).
    [[nodiscard]] virtual int order() const { return 0; }
};

class Scene {
public:
    Scene();
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    // The name of the scene last built into it ("Menu", "Game", ...).
    [[nodiscard]] const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }

    // Creates an active object at the origin, as a root or under `parent`.
    GameObject& createObject(std::string name, Transform* parent = nullptr);
    // Builds a template's tree; its pose is the template's unless one is given.
    GameObject& instantiate(const ObjectTemplate& t, std::optional<glm::vec3> position = {},
                            std::optional<glm::quat> rotation = {}, Transform* parent = nullptr);
    // The same by template name; logs an error and returns nullptr for an unknown name.
    GameObject* instantiate(std::string_view templateName, std::optional<glm::vec3> position = {},
                            std::optional<glm::quat> rotation = {}, Transform* parent = nullptr);

    // Destroys the object and its subtree at the end of this frame (or after
    // `delaySeconds` of game time). The rest of the frame still sees it.
    void destroy(GameObject& object, float delaySeconds = 0.0f);
    // Removes one component at the end of this frame.
    void destroy(Component& component);
    // Keeps the root of `object` across scene loads.
    void markSurvivor(GameObject& object);

    // The first object, in scene order (depth-first from the roots, in creation
    // order), whose chain of names from its root ends with `path` ("Canvas/BtnPause").
    // Inactive objects are found too.
    [[nodiscard]] GameObject* find(std::string_view path) const;
    [[nodiscard]] std::vector<GameObject*> roots() const;
    [[nodiscard]] std::size_t objectCount() const { return objects_.size(); }

    // The system of type S, created on first use.
    template <class S>
    S& system() {
        auto it = systems_.find(typeid(S));
        if (it != systems_.end()) return static_cast<S&>(*it->second);
        auto owned = std::make_unique<S>(*this);
        S& ref = *owned;
        addSystem(typeid(S), std::move(owned));
        return ref;
    }
    // The system of type S if it exists, else nullptr.
    template <class S>
    [[nodiscard]] S* findSystem() const {
        auto it = systems_.find(typeid(S));
        return it == systems_.end() ? nullptr : static_cast<S*>(it->second.get());
    }

    [[nodiscard]] Scheduler& scheduler() { return scheduler_; }

    // Groups creation: Awake/OnEnable of everything added inside the scope run
    // when the outermost scope ends, parent objects first.
    class BuildScope {
    public:
        explicit BuildScope(Scene& s) : scene_(s) { ++scene_.buildDepth_; }
        ~BuildScope() { scene_.endBuild(); }
        BuildScope(const BuildScope&) = delete;
        BuildScope& operator=(const BuildScope&) = delete;
    private:
        Scene& scene_;
    };

    // Frame phases, called by the Engine in this order.
    void inputUpdate();
    void fixedUpdate(float dt);
    void update();
    void resumeSequences();
    void preLateUpdate(float dt);
    void lateUpdate();
    void postLateUpdate(float dt);
    // Carries out the destructions asked for during the frame.
    void flushDestroyed();
    // Destroys every object that is not a survivor, at once (a scene load).
    void clearForLoad();

    // An object tree taken out again for a new life (an object pool's copy):
    // its objects and behaviours move to the end of the scene's order and of the
    // dispatch list, in their own order, where a fresh copy's would be.
    void placeAsNew(GameObject& root);
    // Runs the behaviour's Start again, where a fresh behaviour's first Start runs.
    void startAgain(Behaviour& b);

    // Behaviours in creation order, for systems that dispatch callbacks.
    [[nodiscard]] const std::vector<Behaviour*>& behaviours() const { return behaviours_; }

private:
    friend class GameObject;
    friend class Component;
    friend class Behaviour;
    friend class Transform;
    void addSystem(std::type_index type, std::unique_ptr<SceneSystem> system);
    [[nodiscard]] std::vector<SceneSystem*> systemSnapshot() const;
    void endBuild();
    void componentAdded(Component& c);
    // The component as a Behaviour, or nullptr, without a cast's type search.
    static Behaviour* asBehaviour(Component& c);
    void activate(Component& c);
    void deactivate(Component& c);
    void propagateActive(GameObject& go, bool parentActive);
    void parentChanged(Transform& t);
    void ensureStarted(Behaviour& b);
    void destroyNow(GameObject& go);
    void removeComponentNow(GameObject& go, Component& c);
    void markDestroy(GameObject& go);
    // Takes a behaviour out of the dispatch list (its slot reads null until the
    // list is compacted at the end of the frame).
    void leaveDispatch(Behaviour& b);

    std::string name_;
    std::vector<std::unique_ptr<GameObject>> objects_;  // every object, creation order
    std::vector<Behaviour*> behaviours_;                // dispatch list; null = removed
    std::vector<Transform*> activeWalk_;  // propagateActive's children still to visit
    std::vector<Ref<GameObject>> pendingDestroy_;
    std::vector<Ref<Component>> pendingComponentDestroy_;
    std::vector<Ref<Component>> pendingAwake_;
    int buildDepth_ = 0;
    bool behavioursDirty_ = false;
    bool objectsDirty_ = false;  // some object left objects_ this frame
    Scheduler scheduler_;
    std::unordered_map<std::type_index, std::unique_ptr<SceneSystem>> systems_;
    std::vector<SceneSystem*> systemOrder_;
};

// Shorthands for game code: destroy an object or a component through its scene.
void Destroy(GameObject& object, float delaySeconds = 0.0f);
void Destroy(Component& component);

}  // namespace eng
