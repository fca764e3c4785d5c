/*
 * Places a trailing camera once per frame from its own last pose and the target's present one.
 * Heading and height are damped separately, then joined into one position, and the final lookAt
 * sets the forward axis from which the next frame's heading is read.
 */
#include "game/presentation/FollowArrow.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

namespace game {

namespace {
// The heading of a direction about the vertical axis, degrees (0 along +z, 90 along +x).
float yawOf(const glm::vec3& forward) { return glm::degrees(std::atan2(forward.x, forward.z)); }
}  // namespace

float lerpAngle(float from, float to, float t) {
    // fmod leaves a delta between -360 and 360, and one correction brings it within half a turn.
    // From 350 to 10, -340 becomes 20, so t = 0.5 gives 360: the result is not wrapped back into
    // one turn.
    float delta = std::fmod(to - from, 360.0f);
    if (delta > 180.0f) delta -= 360.0f;
    if (delta < -180.0f) delta += 360.0f;
    return from + delta * std::clamp(t, 0.0f, 1.0f);
}

void FollowArrow::LateUpdate() {
    const eng::Transform* target = camTarget.get();
    if (!target) return;
    const glm::vec3 aim = target->position();
    const float dt = eng::Time::deltaTime;
    const float yaw = lerpAngle(yawOf(transform().forward()), yawOf(target->forward()), rotationDamping * dt);
    const float wantedHeight = aim.y + height;
    // The clamp keeps a long frame from overshooting: at damping 2 and dt 0.6 the factor 1.2
    // becomes 1, which lands on the wanted height.
    const float y = transform().position().y + (wantedHeight - transform().position().y) * std::clamp(heightDamping * dt, 0.0f, 1.0f);
    const glm::vec3 behind = glm::angleAxis(glm::radians(yaw), glm::vec3(0, 1, 0)) * glm::vec3(0, 0, 1);
    glm::vec3 p = aim - behind * distance;
    p.y = y;
    transform().setPosition(p);
    transform().lookAt(aim);
}

}  // namespace game
