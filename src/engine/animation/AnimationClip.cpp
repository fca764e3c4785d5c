/*
 * Builds keyframed curves for named bones, by code or from JSON, and samples them at a given time.
 * Every key passes the same time check and then a sorted insert that keeps times unique within a
 * channel, and the samplers rely on that order. Adding a rotation key also rebuilds the curve's
 * spans, which hold the part of slerp that does not depend on time. For playback, seconds go
 * through clipTime first, and the result is what the two sample functions expect.
 */
#include "engine/animation/AnimationClip.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/constants.hpp>

#include "engine/animation/DataReader.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"

namespace eng {

AnimationClip::AnimationClip(std::string name, float lengthSeconds, bool loop)
    : name_(std::move(name)), length_(lengthSeconds), loop_(loop) {
    // Later code divides by the length, so zero, negative, infinite and NaN values are replaced
    // here. The message reads name_ because the parameter has been moved from.
    if (!std::isfinite(length_) || length_ <= 0.0f) {
        log::error("animation clip '{}': length must be above zero (got {}); using 1 s", name_, lengthSeconds);
        length_ = 1.0f;
    }
}

// Finds the bone's curve or appends an empty one, so curves stay in the order their bones were
// first keyed. The reference lasts only until another curve is appended.
AnimationClip::Curve& AnimationClip::curve(const std::string& bone) {
    for (Curve& c : curves_)
        if (c.bone == bone) return c;
    curves_.push_back(Curve{bone, {}, {}, {}});
    return curves_.back();
}

bool AnimationClip::checkTime(const std::string& bone, float time) const {
    if (std::isfinite(time) && time >= 0.0f && time <= length_) return true;
    log::error("animation clip '{}': key of '{}' at {} s lies outside 0..{} s", name_, bone, time, length_);
    return false;
}

namespace {
template <class Key, class V>
void insertKey(std::vector<Key>& keys, float time, const V& value) {
    // Finds the first key not earlier than `time`. With keys at 0, 0.5 and 1, a new key at 0.5
    // overwrites the middle one, while 0.7 goes in before 1.
    auto it = std::lower_bound(keys.begin(), keys.end(), time, [](const Key& k, float t) { return k.time < t; });
    if (it != keys.end() && it->time == time)
        it->value = value;
    else
        keys.insert(it, Key{time, value});
}

// The pair of keys around `t` and the blend between them.
template <class Key>
bool bracket(const std::vector<Key>& keys, float t, const Key*& a, const Key*& b, float& w) {
    if (keys.empty()) return false;
    // Finds the first key strictly later than `t`. With keys at 0, 0.5 and 1, t = 0.6 gives the
    // pair 0.5 and 1 with w = 0.1 / 0.5 = 0.2. Key times are unique, so the divisor is above zero.
    auto it = std::upper_bound(keys.begin(), keys.end(), t, [](float x, const Key& k) { return x < k.time; });
    if (it == keys.begin()) {
        a = b = &keys.front();
        w = 0.0f;
    } else if (it == keys.end()) {
        a = b = &keys.back();
        w = 0.0f;
    } else {
        a = &*(it - 1);
        b = &*it;
        w = (t - a->time) / (b->time - a->time);
    }
    return true;
}
}  // namespace

namespace {
// The key-only half of glm::slerp, step for step, so that sampling gives the
// very same values as slerp of the two keys.
AnimationClip::RotationSpan spanOf(const glm::quat& x, const glm::quat& y) {
    AnimationClip::RotationSpan span;
    span.to = y;
    float cosTheta = glm::dot(x, y);
    // A quaternion and its negation are the same rotation; flipping the sign picks the shorter
    // arc.
    if (cosTheta < 0.0f) {
        span.to = -y;
        cosTheta = -cosTheta;
    }
    // Near a cosine of 1 the sine of the angle approaches zero and could not be divided by. Such
    // spans keep no angle and are left to glm::slerp when sampled.
    span.linear = cosTheta > 1.0f - glm::epsilon<float>();
    if (!span.linear) {
        span.angle = std::acos(cosTheta);
        span.sinAngle = std::sin(span.angle);
    }
    return span;
}
}  // namespace

void AnimationClip::addRotation(const std::string& bone, float time, const glm::quat& q) {
    // Checked before curve() is called, so a refused key leaves no empty curve behind.
    if (!checkTime(bone, time)) return;
    Curve& c = curve(bone);
    insertKey(c.rotations, time, glm::normalize(q));
    // A key anywhere changes the spans on both sides of it: work them all out again.
    c.spans.clear();
    for (std::size_t i = 0; i + 1 < c.rotations.size(); ++i)
        c.spans.push_back(spanOf(c.rotations[i].value, c.rotations[i + 1].value));
}

void AnimationClip::addRotationDegrees(const std::string& bone, float time, const glm::vec3& degrees) {
    addRotation(bone, time, quatFromEuler(degrees));
}

void AnimationClip::addPosition(const std::string& bone, float time, const glm::vec3& p) {
    if (checkTime(bone, time)) insertKey(curve(bone).positions, time, p);
}

float AnimationClip::clipTime(float seconds) const {
    if (!loop_) return std::clamp(seconds, 0.0f, length_);
    // fmod keeps the sign of its input, so negative time needs one length added. With a length of
    // 0.8, 2.0 s becomes 0.4 and -0.2 s becomes 0.6.
    const float t = std::fmod(seconds, length_);
    return t < 0.0f ? t + length_ : t;
}

bool AnimationClip::sampleRotation(const Curve& c, float t, glm::quat& out) {
    const RotationKey *a, *b;
    float w;
    if (!bracket(c.rotations, t, a, b, w)) return false;
    const std::size_t i = static_cast<std::size_t>(a - c.rotations.data());
    // Spans number one less than the keys, so the last key has none. Outside the keyed range a and
    // b are the same key, and slerp with w = 0 returns its value.
    if (a == b || i >= c.spans.size() || c.spans[i].linear) {
        out = glm::slerp(a->value, b->value, w);
        return true;
    }
    // glm::slerp's sine form, with the angle between the keys worked out once.
    const RotationSpan& s = c.spans[i];
    out = (std::sin((1.0f - w) * s.angle) * a->value + std::sin(w * s.angle) * s.to) / s.sinAngle;
    return true;
}

bool AnimationClip::samplePosition(const Curve& c, float t, glm::vec3& out) {
    const PositionKey *a, *b;
    float w;
    if (!bracket(c.positions, t, a, b, w)) return false;
    out = glm::mix(a->value, b->value, w);
    return true;
}

std::shared_ptr<AnimationClip> AnimationClip::fromJson(const nlohmann::json& doc, std::string& error) {
    detail::DataReader r(error);
    if (!r.object(doc, "clip")) return nullptr;
    std::string name;
    float length = 0.0f;
    bool loop = false;
    const nlohmann::json* j;
    if (!(j = r.member(doc, "name", "clip")) || !r.text(*j, name, "clip.name")) return nullptr;
    const std::string where = "clip '" + name + "'";
    if (!(j = r.member(doc, "length", where)) || !r.number(*j, length, where + ".length")) return nullptr;
    // The comma expression reports the error first and then yields the null result.
    if (length <= 0.0f) return r.fail(where + ".length", "must be above zero"), nullptr;
    if (!r.optional(doc, "loop", loop, where, &detail::DataReader::boolean)) return nullptr;
    auto clip = std::make_shared<AnimationClip>(name, length, loop);
    auto bones = doc.find("bones");
    if (bones == doc.end()) return clip;
    if (!r.object(*bones, where + ".bones")) return nullptr;
    for (auto it = bones->begin(); it != bones->end(); ++it) {
        const std::string at = where + ".bones." + it.key();
        if (!r.object(it.value(), at)) return nullptr;
        for (const char* channel : {"rotation", "position"}) {
            auto keys = it.value().find(channel);
            if (keys == it.value().end()) continue;
            const std::string ch = at + "." + channel;
            if (!r.array(*keys, ch)) return nullptr;
            for (std::size_t k = 0; k < keys->size(); ++k) {
                const std::string key = ch + "[" + std::to_string(k) + "]";
                const nlohmann::json& e = (*keys)[k];
                if (!e.is_array() || e.size() != 4) return r.fail(key, "expected [time, x, y, z]"), nullptr;
                float v[4];
                for (int i = 0; i < 4; ++i)
                    if (!r.number(e[i], v[i], key)) return nullptr;
                // Refused here so that bad data fails the whole load with its place named;
                // addRotation and addPosition would only log and drop the key.
                if (v[0] < 0.0f || v[0] > length) return r.fail(key, "time lies outside the clip"), nullptr;
                // The first letter is enough to tell the two channel names of the loop apart.
                if (channel[0] == 'r')
                    clip->addRotationDegrees(it.key(), v[0], {v[1], v[2], v[3]});
                else
                    clip->addPosition(it.key(), v[0], {v[1], v[2], v[3]});
            }
        }
    }
    return clip;
}

}  // namespace eng
