/*
 * Plays a controller's states on a game object and writes the blended pose to its bones.
 * AnimationSystem calls evaluate for each enabled animator: it first advances all layers and fires
 * their transitions, then samples the current state of each layer, mixes in the outgoing one
 * during a cross-fade, and blends the layers in order into one pose. Only then are transforms
 * written. Clip curves reach bones through cached maps of indices into bones_, which only grows
 * here, so indices stay valid and each bone keeps the rest pose recorded when it was first bound.
 */
#include "engine/animation/Animator.h"

#include <algorithm>
#include <cmath>

#include "engine/animation/AnimationClip.h"
#include "engine/animation/AnimatorController.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace eng {

namespace {
// Returned by reference when there is no current state, so it has to outlive the call.
const std::string kNoState;

// A state without a clip counts as 1 s long, which gives normalized times and exit times a meaning
// there too. AnimationClip keeps its lengths above zero, so callers can divide by the result.
float clipLength(const AnimatorController::State& s) { return s.clip ? s.clip->length() : 1.0f; }
}  // namespace

// Restarts everything that depends on the controller: params_ follows its parameter indices and
// layers_ its layer indices. bones_ is kept, so rest poses recorded earlier are not replaced by
// poses a clip has since set. A null controller leaves the animator idle.
void Animator::setController(std::shared_ptr<const AnimatorController> controller) {
    controller_ = std::move(controller);
    bindings_.clear();  // keyed by clip address: only valid for the clips of one controller
    params_.clear();
    layers_.clear();
    if (!controller_) return;
    for (std::size_t i = 0; i < controller_->parameterCount(); ++i) params_.push_back(controller_->parameterDefault(i));
    for (const auto& layer : controller_->layers()) {
        LayerState ls;
        ls.state = layer.defaultState;
        layers_.push_back(ls);
    }
}

// Logs each unknown name once per animator, since game code may well ask for the same parameter
// every frame.
void Animator::warnUnknown(std::string_view name) const {
    if (std::find(warned_.begin(), warned_.end(), name) != warned_.end()) return;
    warned_.emplace_back(name);
    log::warn("animator on '{}': no parameter named \"{}\"", gameObject().name(), name);
}

void Animator::setBool(std::string_view name, bool value) {
    const int i = controller_ ? controller_->parameterIndex(name) : -1;
    if (i < 0) return warnUnknown(name);
    // Only stores the value; transitions see it at the next evaluate.
    params_[static_cast<std::size_t>(i)] = value;
}

bool Animator::getBool(std::string_view name) const {
    const int i = controller_ ? controller_->parameterIndex(name) : -1;
    if (i < 0) {
        warnUnknown(name);
        return false;
    }
    return params_[static_cast<std::size_t>(i)];
}

void Animator::setSpeed(float speed) {
    // Zero is allowed and freezes playback and fades. A refused value leaves the former speed in
    // force.
    if (!std::isfinite(speed) || speed < 0.0f) {
        log::error("animator on '{}': speed must be 0 or more (got {})", gameObject().name(), speed);
        return;
    }
    speed_ = speed;
}

void Animator::play(std::string_view state, int layer, float normalizedTime) {
    if (!controller_ || layer < 0 || layer >= layerCount()) {
        log::error("animator on '{}': cannot play '{}' on layer {}", gameObject().name(), state, layer);
        return;
    }
    const int s = controller_->stateIndex(static_cast<std::size_t>(layer), state);
    if (s < 0) {
        log::error("animator on '{}': layer {} has no state '{}'", gameObject().name(), layer, state);
        return;
    }
    LayerState& ls = layers_[static_cast<std::size_t>(layer)];
    // Starting from a fresh LayerState carries over nothing of a cross-fade in progress, so the
    // new state takes over at once.
    ls = LayerState{};
    ls.state = s;
    // Turns a fraction of the clip into seconds: 0.5 of a 0.8 s clip starts at 0.4 s. Negative
    // values start at 0.
    ls.time = std::max(normalizedTime, 0.0f) * clipLength(controller_->layers()[layer].states[s]);
}

const std::string& Animator::currentStateName(int layer) const {
    if (!controller_ || layer < 0 || layer >= layerCount()) return kNoState;
    return controller_->layers()[layer].states[layers_[layer].state].name;
}

float Animator::normalizedTime(int layer) const {
    if (!controller_ || layer < 0 || layer >= layerCount()) return 0.0f;
    const LayerState& ls = layers_[layer];
    // Not wrapped for looping clips: 2.0 s into a 0.8 s clip gives 2.5, that is two full rounds
    // and a half.
    return ls.time / clipLength(controller_->layers()[layer].states[ls.state]);
}

bool Animator::isInTransition(int layer) const {
    return controller_ && layer >= 0 && layer < layerCount() && layers_[layer].previous >= 0;
}

// Advances one layer and fires at most one transition. `dt` already includes the animator's speed;
// each state's own speed is applied on top to its time, but not to the fade.
void Animator::step(LayerState& ls, std::size_t layer, float dt) {
    const auto& L = controller_->layers()[layer];
    ls.time += dt * L.states[ls.state].speed;
    if (ls.previous >= 0) {
        ls.previousTime += dt * L.states[ls.previous].speed;
        ls.fade += dt;
        // A cross-fade runs to its end before the next transition is considered.
        if (ls.fade < ls.fadeDuration) return;
        // The fade is over, and this same step goes on to look for the next transition.
        ls.previous = -1;
    }
    // All conditions must match, and an empty list always does. An exit time is a fraction of the
    // clip: 0.75 of a 0.8 s clip is reached at 0.6 s. Since the time is not wrapped, it stays
    // reached in later loops.
    auto holds = [&](const AnimatorController::Transition& t) {
        for (auto [p, v] : t.conditions)
            if (params_[static_cast<std::size_t>(p)] != v) return false;
        return !t.hasExitTime || ls.time / clipLength(L.states[ls.state]) >= t.exitTime;
    };
    const AnimatorController::Transition* fire = nullptr;
    // A negative `from` means from whatever state is current. These transitions go before the
    // state's own, and within each group the first in the list wins. The target must differ from
    // the current state, or a condition that stays true would restart it at every step.
    for (const auto& t : L.transitions)
        if (t.from < 0 && t.to != ls.state && holds(t)) {
            fire = &t;
            break;
        }
    if (!fire)
        for (const auto& t : L.transitions)
            if (t.from == ls.state && holds(t)) {
                fire = &t;
                break;
            }
    if (!fire) return;
    // Without a duration the change is a hard cut: `previous` is already negative here and stays
    // so. It follows that a layer with a previous state has a fade duration above zero, which
    // evaluate divides by.
    if (fire->duration > 0.0f) {
        ls.previous = ls.state;
        ls.previousTime = ls.time;
        ls.fade = 0.0f;
        ls.fadeDuration = fire->duration;
    }
    ls.state = fire->to;
    ls.time = 0.0f;
}

// Returns, for each curve of the clip in order, an index into bones_, or -1 if the bone was not
// found. The map is built at first use and then reused, so a missing bone is searched for and
// reported once per controller set.
const std::vector<int>& Animator::bind(const AnimationClip& clip) {
    auto it = bindings_.find(&clip);
    if (it != bindings_.end()) return it->second;
    std::vector<int> map;
    for (const auto& curve : clip.curves()) {
        Transform* t = curve.bone == gameObject().name() ? &transform() : transform().findDeep(curve.bone);
        if (!t) {
            log::warn("animator on '{}': clip '{}' names bone '{}', which is not below it", gameObject().name(),
                      clip.name(), curve.bone);
            map.push_back(-1);
            continue;
        }
        // Bones are matched by transform, so all clips that move a bone share one entry and one
        // rest pose.
        auto found = std::find_if(bones_.begin(), bones_.end(), [&](const Bone& b) { return b.transform.get() == t; });
        if (found == bones_.end()) {
            // The pose the bone had before any clip moved it: what a layer blends from.
            bones_.push_back(Bone{Ref<Transform>(t), t->localRotation(), t->localPosition()});
            // The push may have moved the vector's storage, so the iterator is taken afresh.
            found = bones_.end() - 1;
        }
        map.push_back(static_cast<int>(found - bones_.begin()));
    }
    return bindings_.emplace(&clip, std::move(map)).first->second;
}

void Animator::sampleState(std::size_t layer, int state, float seconds, std::vector<PoseEntry>& out) {
    const auto& s = controller_->layers()[layer].states[static_cast<std::size_t>(state)];
    if (!s.clip) return;
    const float t = s.clip->clipTime(seconds);
    // Binding may append to bones_, so the states to be blended are sampled before blendInto sizes
    // its scratch table.
    const std::vector<int>& map = bind(*s.clip);
    const auto& curves = s.clip->curves();
    for (std::size_t k = 0; k < curves.size(); ++k) {
        if (map[k] < 0) continue;
        PoseEntry e{map[k], {1, 0, 0, 0}, {0, 0, 0}, false, false};
        e.hasRotation = AnimationClip::sampleRotation(curves[k], t, e.rotation);
        e.hasPosition = AnimationClip::samplePosition(curves[k], t, e.position);
        if (e.hasRotation || e.hasPosition) out.push_back(e);
    }
}

namespace {
// Moves `dst` toward `src` by `w` for every channel `src` has; a channel `dst`
// lacks starts from the bone's rest value. `where` is scratch space: the first
// entry of `dst` for each bone.
template <class Bones, class Entry>
void blendInto(std::vector<Entry>& dst, const std::vector<Entry>& src, float w, const Bones& bones,
               std::vector<int>& where) {
    where.assign(bones.size(), -1);
    // Runs backwards so that the lowest index is written last: with entries 2 and 5 for one bone,
    // 2 stays.
    for (std::size_t i = dst.size(); i-- > 0;) where[static_cast<std::size_t>(dst[i].bone)] = static_cast<int>(i);
    for (const Entry& e : src) {
        // Held by reference, so an entry added below is found again if `src` names the bone twice.
        int& at = where[static_cast<std::size_t>(e.bone)];
        if (at < 0) {
            const auto& rest = bones[static_cast<std::size_t>(e.bone)];
            at = static_cast<int>(dst.size());
            // Both channels start as absent, so a channel that no source provides is not written
            // to the bone.
            dst.push_back(Entry{e.bone, rest.restRotation, rest.restPosition, false, false});
        }
        // Taken after the push above, which can move the entries.
        Entry* it = &dst[static_cast<std::size_t>(at)];
        if (e.hasRotation) {
            const glm::quat from = it->hasRotation ? it->rotation : bones[static_cast<std::size_t>(e.bone)].restRotation;
            // At full weight the value is copied exactly. Below that it is mixed: a weight of 0.25
            // moves a position from 0 toward 2 to 0.5.
            it->rotation = w >= 1.0f ? e.rotation : glm::slerp(from, e.rotation, w);
            it->hasRotation = true;
        }
        if (e.hasPosition) {
            const glm::vec3 from = it->hasPosition ? it->position : bones[static_cast<std::size_t>(e.bone)].restPosition;
            it->position = w >= 1.0f ? e.position : glm::mix(from, e.position, w);
            it->hasPosition = true;
        }
    }
}
}  // namespace

void Animator::evaluate(float dt) {
    if (!controller_) return;
    const float scaled = dt * speed_;
    for (std::size_t li = 0; li < layers_.size(); ++li) step(layers_[li], li, scaled);

    pose_.clear();
    for (std::size_t li = 0; li < layers_.size(); ++li) {
        const LayerState& ls = layers_[li];
        layerPose_.clear();
        sampleState(li, ls.state, ls.time, layerPose_);
        if (ls.previous >= 0) {
            fromPose_.clear();
            sampleState(li, ls.previous, ls.previousTime, fromPose_);
            // The outgoing pose is the base and the current one is blended over it: 0.1 s into a
            // 0.4 s fade the current state weighs 0.25. The swap then puts the result where the
            // layer blend expects it and keeps both buffers for reuse.
            blendInto(fromPose_, layerPose_, std::clamp(ls.fade / ls.fadeDuration, 0.0f, 1.0f), bones_, where_);
            layerPose_.swap(fromPose_);
        }
        // Later layers blend over earlier ones. A bone that no earlier layer has set is blended
        // from its rest pose, even on the first layer.
        blendInto(pose_, layerPose_, controller_->layers()[li].weight, bones_, where_);
    }
    for (const PoseEntry& e : pose_) {
        Transform* t = bones_[static_cast<std::size_t>(e.bone)].transform.get();
        if (!t) continue;  // the bone was destroyed
        if (e.hasRotation) t->setLocalRotation(e.rotation);
        if (e.hasPosition) t->setLocalPosition(e.position);
    }
}

// The system holds plain pointers, so an animator is listed only while enabled and takes itself
// out in OnDisable.
void Animator::OnEnable() { scene().system<AnimationSystem>().animators_.push_back(this); }

void Animator::OnDisable() {
    // The lookup may find no system, in which case there is no list to leave.
    if (auto* sys = scene().findSystem<AnimationSystem>()) {
        auto& list = sys->animators_;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
    }
}

void AnimationSystem::preLateUpdate(float dt) {
    // Evaluation runs no game code, so the list cannot change under the loop.
    for (Animator* a : animators_) a->evaluate(dt);
}

}  // namespace eng
