#pragma once
// Animator: runs an AnimatorController on its object and poses the bones below it.
//
// Every frame, after the timed sequences and before LateUpdate (the scene's
// AnimationSystem, hook preLateUpdate), each active Animator advances its layers
// by the frame's game time × `speed`, takes at most one transition per layer and
// writes the local rotation and position of every bone its clips animate. The
// pose is written afresh each frame, even while time stands still, so a
// behaviour that bends a bone in LateUpdate sees its own bend once, never piled
// up over frames. Layers are applied in order, each over the ones below by its
// weight.
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Component.h"
#include "engine/core/Scene.h"

namespace eng {

class AnimationClip;
class AnimatorController;

class Animator final : public Component {
public:
    // Starts every layer in its default state at time 0 and every parameter at its
    // default. An empty controller stops all animation (the bones keep their pose).
    void setController(std::shared_ptr<const AnimatorController> controller);
    [[nodiscard]] const std::shared_ptr<const AnimatorController>& controller() const { return controller_; }

    // Bool parameters. An unknown name is logged (once per name) and ignored / reads false.
    void setBool(std::string_view name, bool value);
    [[nodiscard]] bool getBool(std::string_view name) const;

    // Playback speed multiplier, 0 or more (0 holds the pose).
    [[nodiscard]] float speed() const { return speed_; }
    void setSpeed(float speed);

    // Jumps to `state` on `layer` at a normalised time, ending any cross-fade.
    // An unknown state or layer is logged and changes nothing.
    void play(std::string_view state, int layer = 0, float normalizedTime = 0.0f);

    [[nodiscard]] int layerCount() const { return static_cast<int>(layers_.size()); }
    // Name of the current state of a layer ("" without a controller or for a bad layer).
    [[nodiscard]] const std::string& currentStateName(int layer = 0) const;
    [[nodiscard]] bool isInState(std::string_view state, int layer = 0) const {
        return currentStateName(layer) == state;
    }
    // Seconds of the current state divided by its clip's length; it keeps growing
    // past 1 (a looping state in its third loop reads 2.x). A state without a clip
    // counts one second as its length.
    [[nodiscard]] float normalizedTime(int layer = 0) const;
    [[nodiscard]] bool isInTransition(int layer = 0) const;

    // Advances by `dt` seconds of game time and writes the pose (the AnimationSystem calls it).
    void evaluate(float dt);

    void OnEnable() override;
    void OnDisable() override;

private:
    struct LayerState {
        int state = 0;
        float time = 0.0f;  // seconds in the current state
        int previous = -1;  // state being faded out, or -1
        float previousTime = 0.0f;
        float fade = 0.0f;  // seconds into the cross-fade
        float fadeDuration = 0.0f;
    };
    struct Bone {
        Ref<Transform> transform;
        glm::quat restRotation;
        glm::vec3 restPosition;
    };
    struct PoseEntry {
        int bone;
        glm::quat rotation;
        glm::vec3 position;
        bool hasRotation, hasPosition;
    };

    void step(LayerState& ls, std::size_t layer, float dt);
    const std::vector<int>& bind(const AnimationClip& clip);
    void sampleState(std::size_t layer, int state, float seconds, std::vector<PoseEntry>& out);
    void warnUnknown(std::string_view name) const;

    std::shared_ptr<const AnimatorController> controller_;
    std::vector<bool> params_;
    std::vector<LayerState> layers_;
    float speed_ = 1.0f;
    std::vector<Bone> bones_;
    std::unordered_map<const AnimationClip*, std::vector<int>> bindings_;  // curve -> bone index (-1: none)
    std::vector<PoseEntry> pose_, layerPose_, fromPose_;                  // scratch, kept to avoid allocation
    std::vector<int> where_;                                              // scratch of the blend: bone -> entry
    mutable std::vector<std::string> warned_;
};

// The scene system that evaluates every active Animator once per frame.
class AnimationSystem final : public SceneSystem {
public:
    explicit AnimationSystem(Scene&) {}
    void preLateUpdate(float dt) override;

private:
    friend class Animator;
    std::vector<Animator*> animators_;  // registered while active and enabled
};

}  // namespace eng
