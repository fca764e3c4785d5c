#pragma once
// Behaviour: a component with frame callbacks and timed sequences.
//
// Order within a frame (see Engine::frame): FixedUpdate (each physics step,
// followed by the step and its trigger/collision callbacks), Start (once, before
// the first Update or FixedUpdate), Update, sequences resume, LateUpdate.
// Inactive objects and disabled behaviours get no callbacks.
#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Sequence.h"

namespace eng {

class Collider;
struct Collision;

class Behaviour : public Component {
public:
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void FixedUpdate() {}
    // Another collider began to overlap a trigger of this object, or this
    // object's collider began to overlap another's trigger.
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnTriggerExit(Collider& /*other*/) {}
    // A solid contact with another body began.
    virtual void OnCollisionEnter(const Collision& /*collision*/) {}

    // Starts a sequence owned by this behaviour and runs it to its first wait.
    // Refused (with a log line) when the object is inactive.
    SequenceId StartSequence(Sequence seq);
    void StopSequence(SequenceId id);
    void StopAllSequences();
    // Calls `fn` after `delaySeconds` of game time (at the earliest next frame),
    // unless this behaviour is destroyed or deactivated first.
    void Invoke(float delaySeconds, std::function<void()> fn);
    // Cancels every pending Invoke of this behaviour.
    void CancelInvoke();

    [[nodiscard]] bool started() const { return started_; }

private:
    friend class Scene;
    bool started_ = false;
    std::size_t dispatchIndex_ = 0;  // its place in the scene's dispatch list
    std::vector<SequenceId> invokes_;
};

}  // namespace eng
