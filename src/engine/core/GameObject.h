#pragma once
// GameObject: a named node of a scene with one Transform and its components.
// The scene owns it; everything else refers to it with Ref<GameObject>.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"

namespace eng {

class Scene;

class GameObject final : public Object {
public:
    ~GameObject() override;

    [[nodiscard]] const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    // A free label for grouping ("Enemy", "Player"); empty by default.
    [[nodiscard]] const std::string& tag() const { return tag_; }
    void setTag(std::string tag) { tag_ = std::move(tag); }

    [[nodiscard]] Transform& transform() const { return *transform_; }
    [[nodiscard]] Scene& scene() const { return *scene_; }

    [[nodiscard]] bool activeSelf() const { return activeSelf_; }
    // Active itself and every ancestor active.
    [[nodiscard]] bool activeInHierarchy() const { return activeInHierarchy_; }
    // Shows or hides the object and its subtree; components get OnEnable/OnDisable.
    void setActive(bool active);
    // True once destroy was asked for; the object lives until the end of the frame.
    [[nodiscard]] bool destroyPending() const { return destroyPending_; }

    // Adds a component constructed from `args`. Its Awake runs now if the object is
    // active, unless the scene is building a template or a scene, in which case it
    // runs when the build ends.
    template <class T, class... Args>
    T& addComponent(Args&&... args) {
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *component;
        attach(std::move(component));
        return ref;
    }

    // The first component of type T (or derived from it), or nullptr.
    template <class T>
    [[nodiscard]] T* getComponent() const {
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyPending_) return t;
        return nullptr;
    }
    // On this object or its nearest ancestor that has one.
    template <class T>
    [[nodiscard]] T* getComponentInParent() const {
        for (Transform* t = transform_; t; t = t->parent())
            if (auto* c = t->gameObject().getComponent<T>()) return c;
        return nullptr;
    }
    // On this object or a descendant, depth-first; inactive ones only if asked.
    template <class T>
    [[nodiscard]] T* getComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (auto* c = getComponent<T>()) return c;
        for (Transform* child : transform_->children())
            if (auto* c = child->gameObject().getComponentInChildren<T>(includeInactive)) return c;
        return nullptr;
    }
    template <class T>
    [[nodiscard]] std::vector<T*> getComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        collect<T>(out, includeInactive);
        return out;
    }
    [[nodiscard]] const std::vector<std::unique_ptr<Component>>& components() const {
        return components_;
    }

private:
    friend class Scene;
    GameObject(Scene& scene, std::string name);
    void attach(std::unique_ptr<Component> component);
    template <class T>
    void collect(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy_) return;
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyPending_) out.push_back(t);
        for (Transform* child : transform_->children())
            child->gameObject().collect<T>(out, includeInactive);
    }

    Scene* scene_;
    std::string name_;
    std::string tag_;
    Transform* transform_ = nullptr;  // components_[0]
    std::vector<std::unique_ptr<Component>> components_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool destroyPending_ = false;
    bool survivor_ = false;  // kept across scene loads
    std::size_t sceneIndex_ = 0;  // its place in the scene's object list
};

}  // namespace eng
