#pragma once
// AnimatorController: the state machine an Animator runs, authored in code (from
// a definition) or in data (JSON), checked once and then shared, read-only, by
// every Animator that uses it.
//
// It has bool parameters and layers. Each layer has named states, each with a
// clip (or none) and a speed, a default state, and transitions. A transition
// fires when all its conditions hold and, if it has an exit time, once the
// source state's normalised time has reached it (1 = the end of the clip).
// Transitions from any state are tried first, then those of the current state,
// each in the order authored; at most one fires per layer per frame. A
// transition may cross-fade over a duration in seconds; the new state is the
// current one from the moment it fires.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace eng {

class AnimationClip;

struct AnimatorCondition {
    std::string parameter;
    bool value = true;
};

struct AnimatorTransitionDef {
    std::string from;  // empty: from any state (never to the state already current)
    std::string to;
    std::vector<AnimatorCondition> conditions;
    std::optional<float> exitTime;  // normalised time of the source state
    float duration = 0.0f;          // cross-fade, seconds
};

struct AnimatorStateDef {
    std::string name;
    std::shared_ptr<const AnimationClip> clip;  // may be empty: the state poses nothing
    float speed = 1.0f;
};

struct AnimatorLayerDef {
    std::string name;
    float weight = 1.0f;       // 0..1: how much this layer's pose overrides the layers below
    std::string defaultState;  // empty: the first state
    std::vector<AnimatorStateDef> states;
    std::vector<AnimatorTransitionDef> transitions;
};

struct AnimatorControllerDef {
    std::vector<std::pair<std::string, bool>> parameters;  // name, default value
    std::vector<AnimatorLayerDef> layers;
};

class AnimatorController {
public:
    struct Transition {
        int from = -1;  // -1: any state
        int to = 0;
        std::vector<std::pair<int, bool>> conditions;  // parameter index, value
        bool hasExitTime = false;
        float exitTime = 1.0f;
        float duration = 0.0f;
    };
    struct State {
        std::string name;
        std::shared_ptr<const AnimationClip> clip;
        float speed = 1.0f;
    };
    struct Layer {
        std::string name;
        float weight = 1.0f;
        int defaultState = 0;
        std::vector<State> states;
        std::vector<Transition> transitions;
    };

    // Checks the definition: unique non-empty names, known states and parameters,
    // at least one layer and one state per layer, finite speeds, weights in 0..1,
    // durations and exit times not negative. Null with `error` set on a fault.
    [[nodiscard]] static std::shared_ptr<const AnimatorController> create(AnimatorControllerDef def,
                                                                          std::string& error);

    using ClipLookup = std::function<std::shared_ptr<const AnimationClip>(std::string_view)>;
    // The same from data:
    //   {"parameters": {"Aiming": false},
    //    "layers": [{"name": "Base", "weight": 1, "default": "Idle",
    //                "states": [{"name": "Idle", "clip": "idle", "speed": 1}],
    //                "transitions": [{"from": "Idle", "to": "Aim", "when": {"Aiming": true},
    //                                 "exitTime": 1, "duration": 0.1}]}]}
    // Clip names are resolved with `clips`; an unknown one is an error.
    [[nodiscard]] static std::shared_ptr<const AnimatorController> fromJson(const nlohmann::json& doc,
                                                                            const ClipLookup& clips,
                                                                            std::string& error);

    [[nodiscard]] std::size_t parameterCount() const { return parameters_.size(); }
    [[nodiscard]] const std::string& parameterName(std::size_t i) const { return parameters_[i].first; }
    [[nodiscard]] bool parameterDefault(std::size_t i) const { return parameters_[i].second; }
    // Index of a parameter, or -1.
    [[nodiscard]] int parameterIndex(std::string_view name) const;
    [[nodiscard]] const std::vector<Layer>& layers() const { return layers_; }
    // Index of a state of a layer, or -1.
    [[nodiscard]] int stateIndex(std::size_t layer, std::string_view name) const;

private:
    AnimatorController() = default;
    std::vector<std::pair<std::string, bool>> parameters_;
    std::vector<Layer> layers_;
};

}  // namespace eng
