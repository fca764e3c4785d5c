/*
 * Ties objects, components and behaviours to their scene. Activation changes are recorded here as
 * flags and then passed to the scene, which is told of a component only after its owner is set.
 * Behaviours start their sequences in the scene's scheduler under their own id, and a delayed call
 * is simply a sequence that waits once.
 */
#include "engine/core/GameObject.h"

#include "engine/core/Behaviour.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

namespace eng {

// The Transform is wired by hand instead of through attach(), so componentAdded() is not called
// for it.
GameObject::GameObject(Scene& scene, std::string name) : scene_(&scene), name_(std::move(name)) {
    auto t = std::unique_ptr<Transform>(new Transform());
    t->owner_ = this;
    t->transform_ = t.get();
    transform_ = t.get();
    components_.push_back(std::move(t));
}

GameObject::~GameObject() {
    // Components go in reverse order of addition; the Transform, first added, goes last.
    while (!components_.empty()) components_.pop_back();
}

void GameObject::setActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    Transform* parent = transform_->parent();
    scene_->propagateActive(*this, parent ? parent->gameObject().activeInHierarchy() : true);
}

void GameObject::attach(std::unique_ptr<Component> component) {
    component->owner_ = this;
    component->transform_ = transform_;
    Component& c = *component;
    components_.push_back(std::move(component));
    scene_->componentAdded(c);
}

Scene& Component::scene() const { return owner_->scene(); }

// Reads whether OnEnable has run without a later OnDisable, not the flags themselves.
bool Component::isActiveAndEnabled() const { return enableCalled_; }

void Component::setEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    // On an inactive object only the flag changes.
    if (!owner_->activeInHierarchy() || destroyPending_) return;
    if (on)
        owner_->scene().activate(*this);
    else
        owner_->scene().deactivate(*this);
}

namespace {
// `fn` is taken by value, so it lives in the coroutine's frame through the wait.
Sequence invokeAfter(float delaySeconds, std::function<void()> fn) {
    co_await WaitSeconds{delaySeconds};
    fn();
}
}  // namespace

SequenceId Behaviour::StartSequence(Sequence seq) {
    if (!gameObject().activeInHierarchy()) {
        log::warn("StartSequence on inactive object '{}' was refused", gameObject().name());
        return 0;
    }
    return scene().scheduler().start(id(), std::move(seq));
}

void Behaviour::StopSequence(SequenceId seqId) { scene().scheduler().stop(seqId); }

void Behaviour::StopAllSequences() { scene().scheduler().stopAll(id()); }

void Behaviour::Invoke(float delaySeconds, std::function<void()> fn) {
    auto& sched = scene().scheduler();
    // Drops finished calls, so the list does not grow with every Invoke.
    std::erase_if(invokes_, [&](SequenceId s) { return !sched.isRunning(s); });
    if (SequenceId s = StartSequence(invokeAfter(delaySeconds, std::move(fn)))) invokes_.push_back(s);
}

// Other sequences go on; StopAllSequences() ends both kinds, as they share the owner's id.
void Behaviour::CancelInvoke() {
    for (SequenceId s : invokes_) scene().scheduler().stop(s);
    invokes_.clear();
}

}  // namespace eng
