/*
 * Turns an authored state machine into the index-based form that Animators share. Control runs one
 * way: fromJson checks the shape and types of the JSON and fills a definition, then create checks
 * what the definition means and swaps state and parameter names for indices. Both stop at the
 * first fault and return null with the error text set. Order matters in create: parameters come
 * before layers, and a layer's states before its default and transitions, since each later step
 * looks names up in what is already stored.
 */
#include "engine/animation/AnimatorController.h"

#include <cmath>

#include "engine/animation/AnimationClip.h"
#include "engine/animation/DataReader.h"

namespace eng {

// A linear, case-sensitive search. create also runs it on the half-filled list, where a hit means
// the name was declared before.
int AnimatorController::parameterIndex(std::string_view name) const {
    for (std::size_t i = 0; i < parameters_.size(); ++i)
        if (parameters_[i].first == name) return static_cast<int>(i);
    return -1;
}

int AnimatorController::stateIndex(std::size_t layer, std::string_view name) const {
    if (layer >= layers_.size()) return -1;
    const auto& states = layers_[layer].states;
    for (std::size_t i = 0; i < states.size(); ++i)
        if (states[i].name == name) return static_cast<int>(i);
    return -1;
}

std::shared_ptr<const AnimatorController> AnimatorController::create(AnimatorControllerDef def, std::string& error) {
    // fail() writes the error and returns false; the comma expressions below drop that false and
    // return null. Success does not clear the error string, so callers should test the pointer.
    detail::DataReader r(error);
    std::shared_ptr<AnimatorController> c(new AnimatorController());
    for (auto& [name, value] : def.parameters) {
        if (name.empty()) return r.fail("parameters", "a parameter has no name"), nullptr;
        if (c->parameterIndex(name) >= 0) return r.fail("parameters", "\"" + name + "\" is declared twice"), nullptr;
        c->parameters_.emplace_back(name, value);
    }
    if (def.layers.empty()) return r.fail("layers", "a controller needs at least one layer"), nullptr;
    for (std::size_t li = 0; li < def.layers.size(); ++li) {
        AnimatorLayerDef& ld = def.layers[li];
        const std::string at = "layer '" + ld.name + "'";
        for (std::size_t k = 0; k < li; ++k)
            if (def.layers[k].name == ld.name) return r.fail(at, "the name is used twice"), nullptr;
        // Written as a negated range so that NaN, which fails both comparisons, is refused too.
        if (!(ld.weight >= 0.0f && ld.weight <= 1.0f)) return r.fail(at, "weight must lie in 0..1"), nullptr;
        if (ld.states.empty()) return r.fail(at, "a layer needs at least one state"), nullptr;
        Layer layer;
        layer.name = ld.name;
        layer.weight = ld.weight;
        // Stored while still without states, so that stateIndex(li, ...) can search the states
        // added through `out`. The reference holds because layers_ does not grow again until the
        // next pass.
        c->layers_.push_back(layer);
        Layer& out = c->layers_.back();
        for (AnimatorStateDef& sd : ld.states) {
            if (sd.name.empty()) return r.fail(at, "a state has no name"), nullptr;
            if (c->stateIndex(li, sd.name) >= 0) return r.fail(at, "state '" + sd.name + "' is declared twice"), nullptr;
            if (!std::isfinite(sd.speed)) return r.fail(at + " state '" + sd.name + "'", "speed must be finite"), nullptr;
            out.states.push_back(State{sd.name, std::move(sd.clip), sd.speed});
        }
        // An empty name leaves index 0, which exists because a layer without states was refused
        // above.
        if (!ld.defaultState.empty()) {
            out.defaultState = c->stateIndex(li, ld.defaultState);
            if (out.defaultState < 0) return r.fail(at, "default state '" + ld.defaultState + "' is not a state"), nullptr;
        }
        // Runs after all states are in, so a transition may lead to a state declared later in the
        // list.
        for (AnimatorTransitionDef& td : ld.transitions) {
            const std::string t = at + " transition '" + (td.from.empty() ? "any" : td.from) + "' -> '" + td.to + "'";
            Transition tr;
            // -1 stands for any state but is also what a failed lookup returns, so the next check
            // looks at td.from to tell the two apart.
            tr.from = td.from.empty() ? -1 : c->stateIndex(li, td.from);
            if (!td.from.empty() && tr.from < 0) return r.fail(t, "'" + td.from + "' is not a state"), nullptr;
            tr.to = c->stateIndex(li, td.to);
            if (tr.to < 0) return r.fail(t, "'" + td.to + "' is not a state"), nullptr;
            for (const AnimatorCondition& cond : td.conditions) {
                const int p = c->parameterIndex(cond.parameter);
                if (p < 0) return r.fail(t, "unknown parameter \"" + cond.parameter + "\""), nullptr;
                // With parameters Aiming and Running, in that order, the condition Running = false
                // is stored as (1, false).
                tr.conditions.emplace_back(p, cond.value);
            }
            if (td.exitTime) {
                // The comparison refuses NaN and negatives, isfinite refuses infinity. Values
                // above 1 pass: 1.5 is halfway through a clip's second loop.
                if (!(*td.exitTime >= 0.0f) || !std::isfinite(*td.exitTime))
                    return r.fail(t, "exit time must not be negative"), nullptr;
                tr.hasExitTime = true;
                tr.exitTime = *td.exitTime;
            }
            if (!(td.duration >= 0.0f) || !std::isfinite(td.duration))
                return r.fail(t, "duration must not be negative"), nullptr;
            tr.duration = td.duration;
            out.transitions.push_back(std::move(tr));
        }
    }
    return c;
}

std::shared_ptr<const AnimatorController> AnimatorController::fromJson(const nlohmann::json& doc,
                                                                       const ClipLookup& clips, std::string& error) {
    using detail::DataReader;
    DataReader r(error);
    AnimatorControllerDef def;
    if (!r.object(doc, "controller")) return nullptr;
    if (auto it = doc.find("parameters"); it != doc.end()) {
        if (!r.object(*it, "parameters")) return nullptr;
        // A default nlohmann object iterates in key order, not file order, so parameter indices
        // follow the sorted names.
        for (auto p = it->begin(); p != it->end(); ++p) {
            bool value = false;
            if (!r.boolean(p.value(), value, "parameters." + p.key())) return nullptr;
            def.parameters.emplace_back(p.key(), value);
        }
    }
    const nlohmann::json* layers = r.member(doc, "layers", "controller");
    if (!layers || !r.array(*layers, "layers")) return nullptr;
    for (std::size_t li = 0; li < layers->size(); ++li) {
        const nlohmann::json& lj = (*layers)[li];
        const std::string at = "layers[" + std::to_string(li) + "]";
        if (!r.object(lj, at)) return nullptr;
        AnimatorLayerDef ld;
        // The fallback name takes part in the uniqueness check in create: a first layer named
        // "Layer 1" clashes with an unnamed second one.
        ld.name = "Layer " + std::to_string(li);
        if (!r.optional(lj, "name", ld.name, at, &DataReader::text) ||
            !r.optional(lj, "weight", ld.weight, at, &DataReader::number) ||
            !r.optional(lj, "default", ld.defaultState, at, &DataReader::text))
            return nullptr;
        const nlohmann::json* states = r.member(lj, "states", at);
        if (!states || !r.array(*states, at + ".states")) return nullptr;
        for (std::size_t si = 0; si < states->size(); ++si) {
            const nlohmann::json& sj = (*states)[si];
            const std::string st = at + ".states[" + std::to_string(si) + "]";
            AnimatorStateDef sd;
            std::string clipName;
            // The object check goes first so that a bare value is reported as such and not as a
            // missing name.
            const nlohmann::json* name = r.object(sj, st) ? r.member(sj, "name", st) : nullptr;
            if (!name || !r.text(*name, sd.name, st + ".name") ||
                !r.optional(sj, "speed", sd.speed, st, &DataReader::number) ||
                !r.optional(sj, "clip", clipName, st, &DataReader::text))
                return nullptr;
            if (!clipName.empty()) {
                // Calling an empty std::function would throw, so without a lookup any named clip
                // ends in the error below.
                sd.clip = clips ? clips(clipName) : nullptr;
                if (!sd.clip) return r.fail(st + ".clip", "no clip named \"" + clipName + "\""), nullptr;
            }
            ld.states.push_back(std::move(sd));
        }
        if (auto tj = lj.find("transitions"); tj != lj.end()) {
            if (!r.array(*tj, at + ".transitions")) return nullptr;
            for (std::size_t ti = 0; ti < tj->size(); ++ti) {
                const nlohmann::json& t = (*tj)[ti];
                const std::string tt = at + ".transitions[" + std::to_string(ti) + "]";
                AnimatorTransitionDef td;
                const nlohmann::json* to = r.object(t, tt) ? r.member(t, "to", tt) : nullptr;
                if (!to || !r.text(*to, td.to, tt + ".to") || !r.optional(t, "from", td.from, tt, &DataReader::text) ||
                    !r.optional(t, "duration", td.duration, tt, &DataReader::number))
                    return nullptr;
                float exit = 0.0f;
                // Read by hand because number() fills a plain float; when the key is absent the
                // optional stays empty and the transition has no exit time.
                if (t.contains("exitTime")) {
                    if (!r.number(t["exitTime"], exit, tt + ".exitTime")) return nullptr;
                    td.exitTime = exit;
                }
                if (auto when = t.find("when"); when != t.end()) {
                    if (!r.object(*when, tt + ".when")) return nullptr;
                    for (auto w = when->begin(); w != when->end(); ++w) {
                        AnimatorCondition cond{w.key(), true};
                        if (!r.boolean(w.value(), cond.value, tt + ".when." + w.key())) return nullptr;
                        td.conditions.push_back(std::move(cond));
                    }
                }
                ld.transitions.push_back(std::move(td));
            }
        }
        def.layers.push_back(std::move(ld));
    }
    // Faults found from here on name layers and states by name, not by JSON index as above.
    return create(std::move(def), error);
}

}  // namespace eng
