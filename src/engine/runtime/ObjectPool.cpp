/*
 * Maps a root's id to a record of the tree as it was built, and parks idle copies as Refs listed
 * under their template's name. A take pops a parked Ref or builds through the scene, while a
 * release only sets a flag and queues the key; postLateUpdate later does the parking and makes the
 * copy available. The record made at build time tells parking which objects belong to the tree,
 * and tells a later take what to put back. The free functions at the end choose between the pool
 * and the scene's plain instantiate and destroy.
 */
#include "engine/runtime/ObjectPool.h"

#include <algorithm>
#include <utility>

#include "engine/animation/Animator.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Drawable.h"
#include "engine/render/ParticleSystem.h"

namespace eng {

ObjectPool::ObjectPool(Scene& scene) : scene_(scene) {}
ObjectPool::~ObjectPool() = default;

void ObjectPool::keep(std::string_view templateName) { kept_.emplace(templateName); }

bool ObjectPool::keeps(std::string_view templateName) const { return kept_.contains(std::string(templateName)); }

// Stays true while the copy is parked, since its record is kept from one life to the next.
bool ObjectPool::owns(const GameObject& root) const { return copies_.contains(key(root.id())); }

bool ObjectPool::released(const GameObject& root) const {
    auto it = copies_.find(key(root.id()));
    return it != copies_.end() && it->second.released;
}

const GameObject* ObjectPool::anyParked(std::string_view templateName) const {
    auto it = free_.find(std::string(templateName));
    if (it == free_.end()) return nullptr;
    // A copy can be destroyed while parked, so dead Refs are passed over until one still reads.
    for (const Ref<GameObject>& ref : it->second)
        if (const GameObject* root = ref.get()) return root;
    return nullptr;
}

// A life that is out counts from 1, so -1 never matches one.
int ObjectPool::lifeOf(const GameObject& root) const {
    auto it = copies_.find(key(root.id()));
    return it == copies_.end() || it->second.released ? -1 : it->second.lives;
}

int ObjectPool::parked(std::string_view templateName) const {
    auto it = free_.find(std::string(templateName));
    return it == free_.end() ? 0 : static_cast<int>(it->second.size());
}

GameObject* ObjectPool::take(std::string_view templateName, const glm::vec3& position, const glm::quat& rotation) {
    auto& parkedCopies = free_[std::string(templateName)];
    while (!parkedCopies.empty()) {
        const Ref<GameObject> ref = parkedCopies.back();
        parkedCopies.pop_back();
        GameObject* root = ref.get();
        if (!root) {  // destroyed while parked
            copies_.erase(key(ref.id()));
            continue;
        }
        // A Ref in free_ whose object is alive has a record: both places that add one adopted the
        // copy first, and prune drops only records of dead roots. The reference stays good while
        // OnReuse spawns more copies, as inserting into an unordered_map moves no elements.
        Copy& copy = copies_.at(key(root->id()));
        copy.released = false;
        ++copy.lives;
        // Runs while the tree is still inactive and before the new pose is set, because restoring
        // also writes the root's old local pose.
        if (copy.lived) restore(copy);
        root->transform().setPosition(position);
        root->transform().setRotation(rotation);
        scene_.placeAsNew(*root);
        root->setActive(true);
        ++reused_;
        // A reserved copy arrives with lived false: its first take makes lives 1 and returns here,
        // with nothing restored and no OnReuse. Its second take makes lives 2 and goes through
        // both.
        if (!std::exchange(copy.lived, true)) return root;
        for (const Reusable& r : copy.reusables) {
            Component* c = r.component.get();
            // The raw pointers beside the Ref point into the same component, so they may be used
            // only once the Ref has been found alive.
            if (!c) continue;
            r.poolable->OnReuse();
            if (r.behaviour) scene_.startAgain(*r.behaviour);
        }
        return root;
    }
    GameObject* root = scene_.instantiate(templateName, position, rotation);
    if (!root) return nullptr;
    Copy& copy = adopt(*root, templateName);
    copy.lived = true;
    copy.lives = 1;
    return root;
}

ObjectPool::Copy& ObjectPool::adopt(GameObject& root, std::string_view templateName) {
    Copy& copy = copies_[key(root.id())];
    copy.templateName = std::string(templateName);
    record(copy, root);
    ++built_;
    return copy;
}

void ObjectPool::record(Copy& copy, GameObject& root) {
    std::vector<Transform*> open{&root.transform()};
    // Walks by index because the vector grows, and may reallocate, inside the loop. The walk is
    // breadth first, which puts parents ahead of their children in nodes, the order in which
    // restore reattaches them.
    for (std::size_t i = 0; i < open.size(); ++i) {
        Transform* t = open[i];
        GameObject& go = t->gameObject();
        copy.nodes.push_back({go, t->parent(), t->localPosition(), t->localScale(), t->localRotation(), go.activeSelf()});
        for (const auto& c : go.components()) {
            if (auto* d = dynamic_cast<Drawable*>(c.get()))
                copy.looks.push_back({d, std::vector<Material>(d->materials().begin(), d->materials().end())});
            if (auto* a = dynamic_cast<Animator*>(c.get())) copy.animators.emplace_back(*a);
            if (auto* ps = dynamic_cast<ParticleSystem*>(c.get())) copy.particleSystems.emplace_back(*ps);
            if (auto* body = dynamic_cast<RigidBody*>(c.get())) copy.bodies.emplace_back(*body);
            if (auto* p = dynamic_cast<Poolable*>(c.get()))
                copy.reusables.push_back({Ref<Component>(*c), p, dynamic_cast<Behaviour*>(c.get())});
        }
        for (Transform* child : t->children()) open.push_back(child);
    }
    for (const Node& n : copy.nodes) copy.ownIndices.push_back(n.object.id().index);
    std::sort(copy.ownIndices.begin(), copy.ownIndices.end());
}

bool ObjectPool::reserve(std::string_view templateName, int count, bool withSpawned) {
    return reserve(templateName, count, withSpawned, 0);
}

bool ObjectPool::reserve(std::string_view templateName, int count, bool withSpawned, int depth) {
    keep(templateName);
    // Counts what is already parked: with 3 parked and a count of 5, two are built. These copies
    // are parked at once instead of through the release queue, so they can be taken in the same
    // frame.
    while (parked(templateName) < count) {
        GameObject* root = scene_.instantiate(templateName, glm::vec3(0.0f), glm::quat(1, 0, 0, 0));
        if (!root) return false;
        Copy& copy = adopt(*root, templateName);
        copy.released = true;  // out of play until taken, as a handed-back copy is
        park(copy);
        free_[copy.templateName].emplace_back(*root);
    }
    // What the copies spawn, read off one of them; a template that comes back
    // to itself stops there.
    constexpr int kDeepest = 4;
    // Only the root's own components are asked what they spawn. A count of 0 ends here with the
    // template kept but nothing built. A call at depth 4 still builds its own copies but follows
    // no further spawns.
    const GameObject* copy = anyParked(templateName);
    if (!withSpawned || !copy || count <= 0 || depth >= kDeepest) return true;
    std::vector<std::pair<std::string, int>> spawned;
    for (const auto& c : copy->components())
        if (const auto* s = dynamic_cast<const SpawnsPooled*>(c.get())) s->spawnsAhead(count, spawned);
    // The nested call stands before `&& ok`, so one unknown name does not keep the rest from being
    // reserved.
    bool ok = true;
    for (const auto& [name, copies] : spawned)
        if (!name.empty() && name != templateName) ok = reserve(name, copies, true, depth + 1) && ok;
    return ok;
}

void ObjectPool::reserveFor(const std::vector<std::string>& spawns, int most) {
    // A vector rather than a map, since build order matters: for a, b, a, a with most 2, it
    // reserves two of a, then one of b.
    std::vector<std::pair<std::string, int>> counts;  // first seen first
    for (const std::string& name : spawns) {
        auto it = std::find_if(counts.begin(), counts.end(), [&](const auto& c) { return c.first == name; });
        if (it == counts.end())
            counts.emplace_back(name, 1);
        else
            ++it->second;
    }
    for (const auto& [name, count] : counts)
        if (!name.empty()) (void)reserve(name, std::min(count, most));
}

bool ObjectPool::release(GameObject& root) {
    auto it = copies_.find(key(root.id()));
    if (it == copies_.end()) return false;
    // A second release in the same life still reports success, so despawn does not destroy the
    // copy, but it is not queued again and gets parked once.
    if (it->second.released) return true;
    it->second.released = true;
    releasedThisFrame_.push_back(key(root.id()));
    return true;
}

void ObjectPool::postLateUpdate(float /*dt*/) {
    // Taken out of the member first, so a release made while copies are being parked goes into the
    // fresh list and waits for the next call.
    auto released = std::move(releasedThisFrame_);
    releasedThisFrame_.clear();
    for (std::uint64_t k : released) {
        auto it = copies_.find(k);
        if (it == copies_.end()) continue;
        GameObject* root = it->second.nodes.front().object.get();
        // A copy destroyed after its release is forgotten instead of parked, so a take cannot hand
        // out a dying object.
        if (!root || root->destroyPending()) {
            copies_.erase(it);
            continue;
        }
        park(it->second);
        free_[it->second.templateName].emplace_back(*root);
    }
    if (copies_.size() >= pruneAt_) prune();
}

void ObjectPool::prune() {
    std::erase_if(copies_, [](const auto& entry) { return !entry.second.nodes.front().object.get(); });
    // Doubling spaces the sweeps out: 100 records left put the next one at 200, while 10 left put
    // it at 64.
    pruneAt_ = std::max<std::size_t>(64, copies_.size() * 2);
}

void ObjectPool::park(Copy& copy) {
    GameObject& root = *copy.nodes.front().object.get();
    root.setActive(false);
    if (root.transform().parent()) root.transform().setParent(nullptr, true);
    // What was attached since the build goes as it would with the copy.
    const auto own = [&](const GameObject& go) {
        return std::binary_search(copy.ownIndices.begin(), copy.ownIndices.end(), go.id().index);
    };
    std::vector<Transform*>& open = parkWalk_;
    open.assign(1, &root.transform());
    while (!open.empty()) {
        Transform* t = open.back();
        open.pop_back();
        // Only the tree's own children are walked further; an attached object is destroyed whole,
        // along with what hangs from it. Destruction waits for the end of the frame.
        for (Transform* child : t->children()) {
            if (own(child->gameObject()))
                open.push_back(child);
            else
                scene_.destroy(child->gameObject());
        }
    }
}

void ObjectPool::restore(Copy& copy) {
    GameObject& root = *copy.nodes.front().object.get();
    for (const Node& n : copy.nodes) {
        GameObject* go = n.object.get();
        if (!go) continue;
        Transform& t = go->transform();
        // The root is left out here and at the active flag: park has already detached it, and take
        // activates it last, once pose and scene order are set.
        if (go != &root) t.setParent(n.parent.get(), false);
        t.setLocalPosition(n.position);
        t.setLocalRotation(n.rotation);
        t.setLocalScale(n.scale);
        if (go != &root) go->setActive(n.active);
    }
    // Setting the controller it already has is what starts the animator over.
    for (const Ref<Animator>& ref : copy.animators)
        if (Animator* a = ref.get()) a->setController(a->controller());
    for (const Ref<ParticleSystem>& ref : copy.particleSystems)
        if (ParticleSystem* ps = ref.get()) ps->clear();
    for (const Ref<RigidBody>& ref : copy.bodies)
        if (RigidBody* body = ref.get()) {
            body->setVelocity(glm::vec3(0.0f));
            body->setAngularVelocity(glm::vec3(0.0f));
        }
    for (const Look& look : copy.looks)
        if (Drawable* d = look.drawable.get()) d->setMaterials(look.materials);
}

// Records, parked Refs and queued keys all name objects of the cleared scene, so they go together.
// The kept names remain, so templates need not be opted in again.
void ObjectPool::onSceneCleared() {
    copies_.clear();
    free_.clear();
    releasedThisFrame_.clear();
}

GameObject* spawn(Scene& scene, std::string_view templateName, const glm::vec3& position, const glm::quat& rotation) {
    if (ObjectPool* pool = scene.findSystem<ObjectPool>(); pool && pool->keeps(templateName))
        return pool->take(templateName, position, rotation);
    return scene.instantiate(templateName, position, rotation);
}

void despawn(GameObject& object) {
    if (ObjectPool* pool = object.scene().findSystem<ObjectPool>(); pool && pool->release(object)) return;
    object.scene().destroy(object);
}

void despawn(GameObject& object, float delaySeconds) {
    ObjectPool* pool = object.scene().findSystem<ObjectPool>();
    if (!pool || !pool->owns(object)) {
        object.scene().destroy(object, delaySeconds);
        return;
    }
    // Written as a negation so that NaN, like zero or a negative delay, despawns at once.
    if (!(delaySeconds > 0.0f)) {
        despawn(object);
        return;
    }
    // Owned by no object, as a delayed Destroy is, so a copy switched off in
    // the meantime still goes back.
    struct Delayed {
        // A static function with parameters, because a coroutine copies its parameters into its
        // own frame, whereas a lambda's captures would die with the lambda.
        static Sequence run(float seconds, Ref<GameObject> ref, int life) {
            co_await WaitSeconds{seconds};
            GameObject* go = ref.get();
            if (!go) co_return;
            const ObjectPool* p = go->scene().findSystem<ObjectPool>();
            // Asked in life 2 and since retaken as life 3, the copy is left alone. If it was
            // already released when asked and is still parked, -1 equals -1 and the release
            // changes nothing.
            if (p && p->lifeOf(*go) == life) despawn(*go);
        }
    };
    object.scene().scheduler().start(ObjectId{}, Delayed::run(delaySeconds, Ref<GameObject>(object), pool->lifeOf(object)));
}

bool gone(const GameObject& object) {
    if (object.destroyPending()) return true;
    const ObjectPool* pool = object.scene().findSystem<ObjectPool>();
    return pool && pool->released(object);
}

}  // namespace eng
