#pragma once
// AnimationClip: keyframed local rotations and positions of named bones.
//
// Bones are named as the objects below the animated object (the animated
// object's own name names itself). Between keys values are interpolated
// (slerp for rotations, linear for positions); before the first key and after
// the last one the nearest key holds. A looping clip wraps its time, a clip
// that does not loop stops at its last frame.
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json_fwd.hpp>

namespace eng {

class AnimationClip {
public:
    struct RotationKey {
        float time;
        glm::quat value;
    };
    struct PositionKey {
        float time;
        glm::vec3 value;
    };
    // What slerp works out from two neighbouring rotation keys alone, so that
    // sampling between them is left with the part that depends on the time.
    struct RotationSpan {
        glm::quat to;          // the later key, negated if that is the short way round
        float angle = 0.0f;    // radians between the two keys
        float sinAngle = 0.0f;
        bool linear = true;    // keys too close for the sine form
    };
    struct Curve {
        std::string bone;
        std::vector<RotationKey> rotations;  // sorted by time
        std::vector<PositionKey> positions;  // sorted by time
        std::vector<RotationSpan> spans;     // spans[i]: rotations[i] to [i + 1], kept in step with them
    };

    // `lengthSeconds` above zero (a bad value becomes 1 s, with a log line).
    AnimationClip(std::string name, float lengthSeconds, bool loop);

    [[nodiscard]] const std::string& name() const { return name_; }
    [[nodiscard]] float length() const { return length_; }
    [[nodiscard]] bool loop() const { return loop_; }

    // Adds a key (kept in time order; a key at an existing time replaces it).
    // Times outside [0, length] are refused with a log line.
    void addRotation(const std::string& bone, float time, const glm::quat& q);
    // The same with Euler degrees (z, then x, then y, as Transform uses).
    void addRotationDegrees(const std::string& bone, float time, const glm::vec3& degrees);
    void addPosition(const std::string& bone, float time, const glm::vec3& p);

    [[nodiscard]] const std::vector<Curve>& curves() const { return curves_; }
    // Clip time for `seconds` of playback: wrapped if looping, else held at the end.
    [[nodiscard]] float clipTime(float seconds) const;
    // Values of a curve at clip time `t`; false when the curve has no such keys.
    [[nodiscard]] static bool sampleRotation(const Curve& c, float t, glm::quat& out);
    [[nodiscard]] static bool samplePosition(const Curve& c, float t, glm::vec3& out);

    // A clip from data:
    //   {"name": "Run", "length": 0.8, "loop": true,
    //    "bones": {"Spine": {"rotation": [[t, x, y, z], ...], "position": [[t, x, y, z], ...]}}}
    // with rotations in Euler degrees. Returns null and sets `error` (naming the
    // place) when the data is malformed.
    [[nodiscard]] static std::shared_ptr<AnimationClip> fromJson(const nlohmann::json& doc, std::string& error);

private:
    Curve& curve(const std::string& bone);
    bool checkTime(const std::string& bone, float time) const;

    std::string name_;
    float length_;
    bool loop_;
    std::vector<Curve> curves_;
};

}  // namespace eng
