#pragma once
// Animation controllers and clips of the battle's rigs (Humanoid.h bone names).
#include "engine/core/GameObject.h"

namespace game::content {

// The controller every walking enemy has: bool parameters "Idle", "Walking",
// "Leg Hit", "Headshot", "HitTower"; states "Run" (the start), "Walk",
// "Leg hit" (the stagger), "Headshot", "Attack" and "Idle" on layer 0.
// `stride` scales the run and walk cycles to the kind's speed.
void addEnemyAnimator(eng::GameObject& root, float stride);

}  // namespace game::content
