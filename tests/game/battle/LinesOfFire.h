#pragma once
// The archer turns only to the path in play and aims up and down: what lies
// off his vertical plane of fire, and how far ahead of him.
#include <cmath>

#include "ArcherKit.h"

namespace battletest {

// Half the width of an enemy's smallest body part: an enemy this far off the
// plane of fire can still be hit.
inline constexpr float kBodyPart = 0.25f;

inline glm::vec3 flat(glm::vec3 v) {
    v.y = 0.0f;
    return glm::normalize(v);
}

class LinesOfFire : public archertest::BattleUnderWay {
protected:
    // Turns the archer to `path` and lets his aim follow.
    void turnTo(int path) {
        battle.gm().CurrentSP = path;
        archer().SetPlayerAngle();
        frames(2);
    }
    // How far `p` lies off the archer's vertical plane of fire, and how far ahead of him.
    [[nodiscard]] float offPlane(const glm::vec3& p) {
        const glm::vec3 ahead = flat(archer().launchVelocity());
        const glm::vec3 across{ahead.z, 0.0f, -ahead.x};
        return std::abs(glm::dot(p - archer().launchPoint(), across));
    }
    [[nodiscard]] float inFront(const glm::vec3& p) {
        return glm::dot(p - archer().launchPoint(), flat(archer().launchVelocity()));
    }
};

}  // namespace battletest
