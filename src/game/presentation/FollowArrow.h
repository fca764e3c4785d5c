#pragma once
// FollowArrow: a trailing camera. While `camTarget` is set it swings behind the
// target at `distance`, `height` above it, turning and rising with damping, and
// looks at it; the battle's kill camera points it at the last arrow.
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace game {

class FollowArrow final : public eng::Behaviour {
public:
    // --- template settings ---
    float distance = 4.0f;         // units behind the target
    float height = 1.2f;           // units above it
    float heightDamping = 2.0f;    // per second
    float rotationDamping = 3.0f;  // per second
    eng::Ref<eng::Transform> camTarget;

    // After every Update, so it follows the target where the target ends the frame.
    void LateUpdate() override;
};

// Moves angle `from` toward `to` (degrees) by factor t in [0, 1], the shorter way round.
[[nodiscard]] float lerpAngle(float from, float to, float t);

}  // namespace game
