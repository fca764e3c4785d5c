/*
 * Runs the life of objects and components: creation and waking, the frame callbacks, and
 * destruction in two stages, first marked and queued, then carried out by flushDestroyed. Objects
 * and behaviours store their own index in objects_ and behaviours_, so leaving a list only nulls a
 * slot. Both lists are compacted and renumbered at the end of a flush, so loops by index stay
 * valid until then but must test for null. Callbacks may create, hide or destroy things, so flags
 * are set before a callback runs and state is tested again after it.
 */
#include "engine/core/Scene.h"

#include <algorithm>

#include "engine/core/Behaviour.h"
#include "engine/core/Log.h"

namespace eng {

Scene::Scene() = default;

Scene::~Scene() {
    // Sequences first (their frames may hold state of the objects), then the
    // objects (their components leave the systems), then the systems.
    scheduler_.clear();
    // Marking the roots is enough, since markDestroy goes down the whole tree.
    for (auto& go : objects_)
        if (go && !go->transform().parent()) markDestroy(*go);
    flushDestroyed();
    objects_.clear();
    systemOrder_.clear();
    systems_.clear();
}

GameObject& Scene::createObject(std::string name, Transform* parent) {
    auto owned = std::unique_ptr<GameObject>(new GameObject(*this, std::move(name)));
    GameObject& go = *owned;
    go.sceneIndex_ = objects_.size();
    objects_.push_back(std::move(owned));
    if (parent) {
        go.transform_->parent_ = parent;
        parent->children_.push_back(go.transform_);
        // Under an inactive parent the new object starts inactive, so components added to it are
        // not woken until propagateActive reaches it.
        go.activeInHierarchy_ = parent->gameObject().activeInHierarchy();
    }
    return go;
}

GameObject& Scene::instantiate(const ObjectTemplate& t, std::optional<glm::vec3> position,
                               std::optional<glm::quat> rotation, Transform* parent) {
    // Holds back Awake and OnEnable until the tree is complete and the final pose is set. Inside
    // an outer scope they wait for that one to end.
    BuildScope scope(*this);
    GameObject& root = createObject(t.name, parent);
    root.transform().setLocalPosition(t.position);
    root.transform().setLocalRotation(t.rotation);
    if (t.build) t.build(root);
    // The pose asked for is a world pose, as when placing a copy in the scene.
    if (position) root.transform().setPosition(*position);
    if (rotation) root.transform().setRotation(*rotation);
    return root;
}

GameObject* Scene::instantiate(std::string_view templateName, std::optional<glm::vec3> position,
                               std::optional<glm::quat> rotation, Transform* parent) {
    const ObjectTemplate* t = TemplateRegistry::find(templateName);
    if (!t) {
        log::error("no object template named '{}'", templateName);
        return nullptr;
    }
    return &instantiate(*t, position, rotation, parent);
}

void Scene::componentAdded(Component& c) {
    if (auto* b = dynamic_cast<Behaviour*>(&c)) {
        c.isBehaviour_ = true;
        b->dispatchIndex_ = behaviours_.size();
        behaviours_.push_back(b);
    }
    if (buildDepth_ > 0) {
        // Whether the object is active is tested in endBuild, not here, because the builder may
        // still change it.
        pendingAwake_.emplace_back(c);
        return;
    }
    if (c.gameObject().activeInHierarchy()) activate(c);
}

Behaviour* Scene::asBehaviour(Component& c) { return c.isBehaviour_ ? static_cast<Behaviour*>(&c) : nullptr; }

void Scene::endBuild() {
    // Only the outermost scope wakes anything: a nested build takes the depth from 2 to 1 and
    // returns.
    if (--buildDepth_ > 0) return;
    // Taken into a local list because an Awake below may instantiate a template, which opens a new
    // scope and fills and drains pendingAwake_ itself.
    auto pending = std::move(pendingAwake_);
    pendingAwake_.clear();
    // Parents wake before their children, whatever order a builder added the
    // components in (it may finish a child before its parent); otherwise in the
    // order they were added.
    const auto depth = [](const Ref<Component>& ref) {
        // A root counts 0, its child 1, and so on. A component destroyed during the build also
        // counts 0 and is skipped in the loop below.
        int d = 0;
        if (const Component* c = ref.get())
            for (const Transform* t = c->gameObject().transform().parent(); t; t = t->parent()) ++d;
        return d;
    };
    std::stable_sort(pending.begin(), pending.end(),
                     [&](const Ref<Component>& a, const Ref<Component>& b) { return depth(a) < depth(b); });
    for (auto& ref : pending) {
        Component* c = ref.get();
        if (c && !c->destroyPending_ && c->gameObject().activeInHierarchy()) activate(*c);
    }
}

// Wakes a component once in its life and enables it if it is not enabled yet, so repeated calls do
// no harm. A component with enabled_ off still gets its Awake.
void Scene::activate(Component& c) {
    if (!c.awoken_) {
        c.awoken_ = true;
        c.Awake();
    }
    // Awake may have hidden the object, disabled the component or destroyed it.
    if (c.enabled_ && !c.enableCalled_ && !c.destroyPending_ && c.gameObject().activeInHierarchy()) {
        c.enableCalled_ = true;
        c.OnEnable();
    }
}

void Scene::deactivate(Component& c) {
    // OnDisable runs only to match an earlier OnEnable, so a component that was never enabled gets
    // neither.
    if (c.enableCalled_) {
        c.enableCalled_ = false;
        c.OnDisable();
    }
}

void Scene::propagateActive(GameObject& go, bool parentActive) {
    const bool now = go.activeSelf_ && parentActive;
    // No change here means none below, so the walk stops. A child switched off by its own
    // activeSelf_ keeps its subtree inactive when the parent is switched on.
    if (now == go.activeInHierarchy_) return;
    go.activeInHierarchy_ = now;
    if (now) {
        // By index, with the size read afresh, because Awake or OnEnable may add components and
        // grow the list.
        for (std::size_t i = 0; i < go.components_.size(); ++i) {
            Component& c = *go.components_[i];
            // Components still waiting for their build to end are woken by it.
            if (buildDepth_ > 0 && !c.awoken_) continue;
            activate(c);
        }
    } else {
        for (auto& c : go.components_) {
            deactivate(*c);
            // A deactivated object's sequences end, as if it were destroyed.
            if (c->isBehaviour_) scheduler_.stopAll(c->id());
        }
    }
    // The children as they are now (a callback may reparent them), kept on a
    // stack shared by the whole walk rather than in a copy per object.
    const std::size_t base = activeWalk_.size();
    // With 3 entries already waiting and 2 children here, base is 3 and end is 5. Deeper calls
    // append from 5 on and cut back to 5, and the resize below restores 3. Entries are read by
    // index because those appends may reallocate the vector.
    activeWalk_.insert(activeWalk_.end(), go.transform_->children_.begin(), go.transform_->children_.end());
    const std::size_t end = activeWalk_.size();
    for (std::size_t i = base; i < end; ++i) propagateActive(activeWalk_[i]->gameObject(), now);
    activeWalk_.resize(base);
}

void Scene::parentChanged(Transform& t) {
    for (auto& [type, system] : systems_) system->onParentChanged(t);
}

void Scene::placeAsNew(GameObject& root) {
    std::vector<GameObject*> tree{&root};
    for (std::size_t i = 0; i < tree.size(); ++i)
        for (Transform* child : tree[i]->transform().children()) tree.push_back(&child->gameObject());
    // The tree was gathered level by level; sorting by index restores the order the objects had in
    // the scene.
    std::sort(tree.begin(), tree.end(), [](const GameObject* a, const GameObject* b) { return a->sceneIndex_ < b->sceneIndex_; });
    std::vector<Behaviour*> dispatched;
    for (GameObject* go : tree) {
        if (go->sceneIndex_ < objects_.size() && objects_[go->sceneIndex_].get() == go) {
            // The move leaves a null slot behind. With six objects and a tree at 1 and 3, those
            // two go to 6 and 7; if nothing else changes, the next flush closes the gaps and
            // renumbers them 4 and 5.
            std::unique_ptr<GameObject> owned = std::move(objects_[go->sceneIndex_]);
            go->sceneIndex_ = objects_.size();
            objects_.push_back(std::move(owned));
            objectsDirty_ = true;
        }
        // Only behaviours still in the dispatch list are gathered, so one that has left it is not
        // brought back.
        for (auto& c : go->components_)
            if (Behaviour* b = asBehaviour(*c);
                b && b->dispatchIndex_ < behaviours_.size() && behaviours_[b->dispatchIndex_] == b)
                dispatched.push_back(b);
    }
    // Sorted on their own, because behaviours may have been added in a different order from their
    // objects.
    std::sort(dispatched.begin(), dispatched.end(),
              [](const Behaviour* a, const Behaviour* b) { return a->dispatchIndex_ < b->dispatchIndex_; });
    for (Behaviour* b : dispatched) {
        behaviours_[b->dispatchIndex_] = nullptr;
        b->dispatchIndex_ = behaviours_.size();
        behaviours_.push_back(b);
        behavioursDirty_ = true;
    }
}

// Start runs from the next fixedUpdate or update that reaches the behaviour while it is enabled;
// until then lateUpdate skips it.
void Scene::startAgain(Behaviour& b) { b.started_ = false; }

void Scene::ensureStarted(Behaviour& b) {
    if (b.started_) return;
    b.started_ = true;
    b.Start();
}

void Scene::inputUpdate() {
    for (SceneSystem* s : systemSnapshot()) s->inputUpdate();
}

void Scene::fixedUpdate(float dt) {
    // The count is fixed up front, so behaviours created during the pass wait for a later one.
    // Slots are read by index because such additions may reallocate the list.
    const std::size_t n = behaviours_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Behaviour* b = behaviours_[i];
        if (!b || !b->enableCalled_) continue;
        ensureStarted(*b);
        // Start may have disabled the behaviour, so the flag is read again.
        if (b->enableCalled_) b->FixedUpdate();
    }
    for (SceneSystem* s : systemSnapshot()) s->fixedStep(dt);
}

void Scene::update() {
    const std::size_t n = behaviours_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Behaviour* b = behaviours_[i];
        if (!b || !b->enableCalled_) continue;
        ensureStarted(*b);
        if (b->enableCalled_) b->Update();
    }
}

void Scene::resumeSequences() { scheduler_.resume(); }

void Scene::preLateUpdate(float dt) {
    for (SceneSystem* s : systemSnapshot()) s->preLateUpdate(dt);
}

void Scene::lateUpdate() {
    const std::size_t n = behaviours_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Behaviour* b = behaviours_[i];
        // Start is not run from here: a behaviour created late in the frame gets no LateUpdate
        // until a fixedUpdate or update has started it.
        if (b && b->enableCalled_ && b->started_) b->LateUpdate();
    }
}

void Scene::postLateUpdate(float dt) {
    for (SceneSystem* s : systemSnapshot()) s->postLateUpdate(dt);
}

void Scene::destroy(GameObject& object, float delaySeconds) {
    if (object.destroyPending_) return;
    if (delaySeconds > 0.0f) {
        // A delayed destroy is a timed call owned by the object's transform's
        // scene-wide runner, so it still happens when the object is inactive.
        Ref<GameObject> ref(object);
        struct Delayed {
            // The parameters are taken by value, so the coroutine frame keeps its own copies after
            // destroy has returned. If the object is gone when the wait ends, the Ref is empty and
            // nothing happens.
            static Sequence run(float s, Ref<GameObject> r) {
                co_await WaitSeconds{s};
                if (GameObject* g = r.get()) g->scene().destroy(*g);
            }
        };
        // Started under the null id, so stopping a behaviour's sequences leaves it running;
        // clearForLoad stops it by that same id.
        scheduler_.start(ObjectId{}, Delayed::run(delaySeconds, ref));
        return;
    }
    markDestroy(object);
}

void Scene::markDestroy(GameObject& go) {
    // Stops a second request from queueing the object again, and skips a child that was already
    // marked.
    if (go.destroyPending_) return;
    go.destroyPending_ = true;
    for (auto& c : go.components_) c->destroyPending_ = true;
    for (Transform* child : go.transform_->children_) markDestroy(child->gameObject());
    // Queued after its children. The queue holds Refs, so an object destroyed earlier in the flush
    // simply reads as empty.
    pendingDestroy_.emplace_back(go);
}

void Scene::destroy(Component& component) {
    // The hierarchy links run through the transform, and the code here uses it without a null
    // test, so it lives as long as its object.
    if (dynamic_cast<Transform*>(&component)) {
        log::error("a Transform cannot be removed from '{}'; destroy the object instead",
                   component.gameObject().name());
        return;
    }
    if (component.destroyPending_) return;
    component.destroyPending_ = true;
    pendingComponentDestroy_.emplace_back(component);
}

// The flag goes on the root because clearForLoad looks only at roots; the whole tree is kept with
// it.
void Scene::markSurvivor(GameObject& object) { object.transform().root().gameObject().survivor_ = true; }

void Scene::removeComponentNow(GameObject& go, Component& c) {
    // The order matters: OnDisable comes before OnDestroy, sequences and dispatch end in between,
    // and the component leaves the list last because the callbacks still use it.
    deactivate(c);
    if (Behaviour* b = asBehaviour(c)) {
        scheduler_.stopAll(b->id());
        leaveDispatch(*b);
    }
    // A component that was never awoken gets no OnDestroy either.
    if (c.awoken_) c.OnDestroy();
    auto& list = go.components_;
    list.erase(std::remove_if(list.begin(), list.end(), [&](auto& p) { return p.get() == &c; }), list.end());
}

void Scene::destroyNow(GameObject& go) {
    // Children first, so that a parent's OnDestroy still finds nothing half gone.
    auto children = go.transform_->children_;
    for (Transform* child : children) destroyNow(child->gameObject());
    // Components go in reverse order, so a later one can still use those added before it in its
    // OnDestroy.
    for (auto it = go.components_.rbegin(); it != go.components_.rend(); ++it) {
        Component& c = **it;
        deactivate(c);
        if (Behaviour* b = asBehaviour(c)) {
            scheduler_.stopAll(b->id());
            leaveDispatch(*b);
        }
        if (c.awoken_) c.OnDestroy();
    }
    if (Transform* parent = go.transform_->parent_) {
        auto& siblings = parent->children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), go.transform_), siblings.end());
        go.transform_->parent_ = nullptr;
    }
    // Its place is known: the list is only compacted, and renumbered, at the end of a flush.
    if (go.sceneIndex_ < objects_.size() && objects_[go.sceneIndex_].get() == &go) {
        // This frees the object, so go must not be touched after it.
        objects_[go.sceneIndex_].reset();
        objectsDirty_ = true;
    }
}

void Scene::leaveDispatch(Behaviour& b) {
    // The slot is checked to be the behaviour's own, so a second call does nothing and cannot
    // clear another's place.
    if (b.dispatchIndex_ < behaviours_.size() && behaviours_[b.dispatchIndex_] == &b) {
        behaviours_[b.dispatchIndex_] = nullptr;
        behavioursDirty_ = true;
    }
}

void Scene::flushDestroyed() {
    // Destruction callbacks may ask for more destruction; go until none is left.
    while (!pendingDestroy_.empty() || !pendingComponentDestroy_.empty()) {
        // Both queues are moved out before they are walked, because callbacks may add to them;
        // what they add is handled in the next round.
        auto comps = std::move(pendingComponentDestroy_);
        pendingComponentDestroy_.clear();
        for (auto& ref : comps)
            if (Component* c = ref.get()) removeComponentNow(c->gameObject(), *c);
        auto objs = std::move(pendingDestroy_);
        pendingDestroy_.clear();
        for (auto& ref : objs)
            if (GameObject* go = ref.get()) destroyNow(*go);
    }
    // Compacting waits until both queues are empty, since destroyNow and leaveDispatch rely on the
    // stored indices matching the slots.
    if (objectsDirty_) {
        objects_.erase(std::remove(objects_.begin(), objects_.end(), nullptr), objects_.end());
        for (std::size_t i = 0; i < objects_.size(); ++i) objects_[i]->sceneIndex_ = i;
        objectsDirty_ = false;
    }
    if (behavioursDirty_) {
        behaviours_.erase(std::remove(behaviours_.begin(), behaviours_.end(), nullptr), behaviours_.end());
        for (std::size_t i = 0; i < behaviours_.size(); ++i) behaviours_[i]->dispatchIndex_ = i;
        behavioursDirty_ = false;
    }
    scheduler_.sweep();
}

void Scene::clearForLoad() {
    for (auto& go : objects_)
        if (go && !go->transform().parent() && !go->survivor_) markDestroy(*go);
    flushDestroyed();
    // Waits that no object owns (delayed destroys) belonged to the old scene.
    scheduler_.stopAll(ObjectId{});
    scheduler_.sweep();
    // By now the old objects have left the systems through OnDisable, so the hook sees only what
    // survivors still hold.
    for (SceneSystem* s : systemSnapshot()) s->onSceneCleared();
}

GameObject* Scene::find(std::string_view path) const {
    // "Canvas/BtnPause" splits into two parts. They are compared from the last one up: BtnPause
    // with the object's name, then Canvas with its parent's. Canvas need not be a root, so a
    // longer chain above it still matches.
    std::vector<std::string_view> parts;
    for (std::size_t start = 0;;) {
        auto slash = path.find('/', start);
        parts.push_back(path.substr(start, slash == std::string_view::npos ? slash : slash - start));
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    auto matches = [&](const GameObject& go) {
        const Transform* t = &go.transform();
        for (auto it = parts.rbegin(); it != parts.rend(); ++it) {
            // Running out of parents before running out of parts is no match.
            if (!t || t->gameObject().name() != *it) return false;
            t = t->parent();
        }
        return true;
    };
    struct Walk {
        static GameObject* dfs(GameObject& go, const decltype(matches)& m) {
            // An object waiting for destruction is passed over, but its children are still
            // searched.
            if (!go.destroyPending() && m(go)) return &go;
            for (Transform* c : go.transform().children())
                if (GameObject* hit = dfs(c->gameObject(), m)) return hit;
            return nullptr;
        }
    };
    for (const auto& go : objects_)
        if (go && !go->transform().parent())
            if (GameObject* hit = Walk::dfs(*go, matches)) return hit;
    return nullptr;
}

std::vector<GameObject*> Scene::roots() const {
    std::vector<GameObject*> out;
    for (const auto& go : objects_)
        if (go && !go->transform().parent()) out.push_back(go.get());
    return out;
}

std::vector<SceneSystem*> Scene::systemSnapshot() const {
    // A system's hook may create another system (scene.system<S>() inside a
    // tween's callback), which grows and re-sorts systemOrder_; walking a copy
    // keeps the loop valid. The new system joins from the next phase on.
    return systemOrder_;
}

void Scene::addSystem(std::type_index type, std::unique_ptr<SceneSystem> system) {
    SceneSystem* raw = system.get();
    systems_.emplace(type, std::move(system));
    systemOrder_.push_back(raw);
    // The sort is stable, so systems with equal numbers run in the order they were created: orders
    // 5, 0, 5 run as second, first, third.
    std::stable_sort(systemOrder_.begin(), systemOrder_.end(),
                     [](SceneSystem* a, SceneSystem* b) { return a->order() < b->order(); });
}

void Destroy(GameObject& object, float delaySeconds) { object.scene().destroy(object, delaySeconds); }
void Destroy(Component& component) { component.scene().destroy(component); }

}  // namespace eng
