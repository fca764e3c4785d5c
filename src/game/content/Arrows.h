#pragma once
// The archer's arrows (one template per arrow id), their freeze and fire areas,
// and the archer's gear on a hero: the aim pointer, the prediction line, the
// bow's sounds.
#include <array>
#include <string_view>

#include "engine/core/GameObject.h"

namespace game {
class PlayerManager;
}

namespace game::content {

struct HumanoidBones;

namespace fx {
inline constexpr std::string_view FreezeArea = "Fx_FreezeArea";
inline constexpr std::string_view FireArea = "Fx_FireArea";
}  // namespace fx

// Launch speed of every arrow, world units per second.
inline constexpr float kArrowSpeed = 30.0f;
// Seconds a freeze area lasts.
inline constexpr float kFreezeAreaLifetime = 5.0f;

void registerArrowTemplates();

// Fills `archer` on a hero rig: resting arrow, bow, aim pointer, prediction
// line, sounds, the arrow templates and the yaw of hero and aim per path.
void equipArcher(eng::GameObject& hero, const HumanoidBones& bones, PlayerManager& archer,
                 const std::array<float, 3>& pathYaw);

}  // namespace game::content
