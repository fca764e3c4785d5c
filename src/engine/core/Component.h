#pragma once
// Component: a part of a GameObject that shares its lifetime and activation.
// Runtime components (colliders, renderers, audio sources, animators) derive from
// it directly; game code derives from Behaviour, which adds the frame callbacks.
#include "engine/core/Ref.h"

namespace eng {

class GameObject;
class Transform;
class Scene;

class Component : public Object {
public:
    ~Component() override = default;

    [[nodiscard]] GameObject& gameObject() const { return *owner_; }
    [[nodiscard]] Transform& transform() const { return *transform_; }
    [[nodiscard]] Scene& scene() const;

    // A disabled component gets no callbacks (Transform ignores the flag).
    [[nodiscard]] bool enabled() const { return enabled_; }
    void setEnabled(bool on);
    // Enabled and on an object that is active in the hierarchy.
    [[nodiscard]] bool isActiveAndEnabled() const;
    // Whether it is a Behaviour (known once it is on its object): a cheaper
    // test than a cast where every component of an object is looked at.
    [[nodiscard]] bool isBehaviour() const { return isBehaviour_; }

    // Lifecycle, called by the scene: Awake once when the object is first active
    // (after the whole template or scene it belongs to is built), OnEnable/OnDisable
    // each time it becomes active-and-enabled or stops being so, OnDestroy once at
    // the end of the frame in which it (or its object) was destroyed.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

private:
    friend class GameObject;
    friend class Scene;
    GameObject* owner_ = nullptr;
    Transform* transform_ = nullptr;  // the owner's, which lives as long as it does
    bool enabled_ = true;
    bool awoken_ = false;
    bool enableCalled_ = false;  // OnEnable ran and OnDisable has not yet
    bool destroyPending_ = false;
    bool isBehaviour_ = false;  // a Behaviour, known when the scene adds it
};

}  // namespace eng
