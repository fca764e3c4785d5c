#include "engine/runtime/ObjectPool.h"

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

bool ObjectPool::owns(const GameObject& root) const { return copies_.contains(key(root.id())); }

bool ObjectPool::released(const GameObject& root) const {
    auto it = copies_.find(key(root.id()));
    return it != copies_.end() && it->second.released;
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
        Copy& copy = copies_.at(key(root->id()));
        copy.released = false;
        if (copy.lived) restore(copy);
        root->transform().setPosition(position);
        root->transform().setRotation(rotation);
        scene_.placeAsNew(*root);
        root->setActive(true);
        ++reused_;
        if (!std::exchange(copy.lived, true)) return root;
        for (const Node& n : copy.nodes)
            if (GameObject* go = n.object.get())
                for (const auto& c : go->components())
                    if (auto* p = dynamic_cast<Poolable*>(c.get())) {
                        p->OnReuse();
                        if (auto* b = dynamic_cast<Behaviour*>(c.get())) scene_.startAgain(*b);
                    }
        return root;
    }
    GameObject* root = scene_.instantiate(templateName, position, rotation);
    if (!root) return nullptr;
    adopt(*root, templateName).lived = true;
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
    for (std::size_t i = 0; i < open.size(); ++i) {
        Transform* t = open[i];
        GameObject& go = t->gameObject();
        copy.nodes.push_back({go, t->parent(), t->localPosition(), t->localScale(), t->localRotation(), go.activeSelf()});
        for (const auto& c : go.components())
            if (auto* d = dynamic_cast<Drawable*>(c.get()))
                copy.looks.push_back({d, std::vector<Material>(d->materials().begin(), d->materials().end())});
        for (Transform* child : t->children()) open.push_back(child);
    }
}

bool ObjectPool::reserve(std::string_view templateName, int count) {
    keep(templateName);
    while (parked(templateName) < count) {
        GameObject* root = scene_.instantiate(templateName, glm::vec3(0.0f), glm::quat(1, 0, 0, 0));
        if (!root) return false;
        Copy& copy = adopt(*root, templateName);
        park(copy);
        free_[copy.templateName].emplace_back(*root);
    }
    return true;
}

bool ObjectPool::release(GameObject& root) {
    auto it = copies_.find(key(root.id()));
    if (it == copies_.end()) return false;
    if (it->second.released) return true;
    it->second.released = true;
    releasedThisFrame_.push_back(key(root.id()));
    return true;
}

void ObjectPool::postLateUpdate(float /*dt*/) {
    auto released = std::move(releasedThisFrame_);
    releasedThisFrame_.clear();
    for (std::uint64_t k : released) {
        auto it = copies_.find(k);
        if (it == copies_.end()) continue;
        GameObject* root = it->second.nodes.front().object.get();
        if (!root || root->destroyPending()) {
            copies_.erase(it);
            continue;
        }
        park(it->second);
        free_[it->second.templateName].emplace_back(*root);
    }
}

void ObjectPool::park(Copy& copy) {
    GameObject& root = *copy.nodes.front().object.get();
    root.setActive(false);
    // What was attached since the build goes as it would with the copy.
    std::unordered_set<std::uint32_t> own;
    for (const Node& n : copy.nodes) own.insert(n.object.id().index);
    std::vector<Transform*> open{&root.transform()};
    while (!open.empty()) {
        Transform* t = open.back();
        open.pop_back();
        for (Transform* child : t->children()) {
            if (own.contains(child->gameObject().id().index))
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
        if (go != &root) t.setParent(n.parent.get(), false);
        t.setLocalPosition(n.position);
        t.setLocalRotation(n.rotation);
        t.setLocalScale(n.scale);
        if (go != &root) go->setActive(n.active);
        for (const auto& c : go->components()) {
            if (auto* a = dynamic_cast<Animator*>(c.get())) a->setController(a->controller());
            if (auto* ps = dynamic_cast<ParticleSystem*>(c.get())) ps->clear();
            if (auto* body = dynamic_cast<RigidBody*>(c.get())) {
                body->setVelocity(glm::vec3(0.0f));
                body->setAngularVelocity(glm::vec3(0.0f));
            }
        }
    }
    for (const Look& look : copy.looks)
        if (Drawable* d = look.drawable.get()) d->setMaterials(look.materials);
}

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

bool gone(const GameObject& object) {
    if (object.destroyPending()) return true;
    const ObjectPool* pool = object.scene().findSystem<ObjectPool>();
    return pool && pool->released(object);
}

}  // namespace eng
