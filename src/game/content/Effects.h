#pragma once
// The battle's effect templates and the small visual pieces other content reuses.
#include <string_view>

#include "engine/core/GameObject.h"

namespace eng {
class Collider;
}

namespace game::content {

namespace fx {
inline constexpr std::string_view RockImpact = "Fx_RockImpact";      // a boulder rolling over an enemy
inline constexpr std::string_view Explosion = "Fx_Explosion";        // a blast that kills within its range
inline constexpr std::string_view IceFractured = "Fx_IceFractured";  // ice fragments of a frozen death
inline constexpr std::string_view Blood = "Fx_Blood";
inline constexpr std::string_view DeathPuff = "Fx_DeathPuff";        // where a body vanishes
inline constexpr std::string_view BomberRemains = "Fx_BomberRemains";  // the shot bomber's falling skull
inline constexpr std::string_view LightningStrike = "Fx_LightningStrike";
inline constexpr std::string_view TrapSpike = "Trap_Spike";  // the traps dropped from the trap bar, by trap id
inline constexpr std::string_view TrapRock = "Trap_Rock";
inline constexpr std::string_view TrapBomb = "Trap_Bomb";
inline constexpr std::string_view WaterSplash = "Fx_WaterSplash";  // a body landing in the stream
}  // namespace fx

// Kill range of the blast, in world units.
inline constexpr float kExplosionKillRange = 3.5f;

void registerEffectTemplates();

// Flames licking up from `go` (a burning enemy or body).
void addFireEffect(eng::GameObject& go, float radius);
// The fizzing spark of a bomb's fuse.
void addSparkEffect(eng::GameObject& go);
// Flaps a wing about the object's z axis; `side` is +1 or -1.
void addWingFlap(eng::GameObject& wing, float side);
// The objects laid on a spawn path before a battle: a boulder ("TrapRock") and a
// bomb ("TrapBomb") with their trigger volumes.
eng::GameObject& buildRockTrap(eng::GameObject& parent);
eng::GameObject& buildBombTrap(eng::GameObject& parent);

// What a dropped trap sinks through instead of resting on: enemies, bodies,
// freeze areas, arrows and ice fragments (PlaceOnGround::passesThrough).
[[nodiscard]] bool sinksThrough(eng::Collider& other);
// A fallen body's root, which splashes in the water (WaterSplash::isBody).
[[nodiscard]] bool isFallenBody(const eng::GameObject& root);

}  // namespace game::content
