#pragma once
// Animation controllers and clips of the battle's rigs (Humanoid.h bone names).
#include <memory>
#include <string>

#include "engine/animation/AnimatorController.h"
#include "engine/core/GameObject.h"

namespace game::content {

// The clips a kind moves with, beyond its timing.
enum class EnemyMotion {
    Soldier,     // runs, walks when hurt, swings its weapon overhead at the tower
    Giant,       // lumbers, swaying, its tower shield held before it; slams a maul down
    Skirmisher,  // sprints bent low, limps when hurt, crouches between sprints, stabs with two daggers
};

// How a walking enemy kind moves: its size and its two speeds set the length
// of the run and walk cycles, so the feet keep up with the ground.
struct EnemyGait {
    float height = 1.0f;     // HumanoidLook::height
    float runSpeed = 2.0f;   // units per second
    float walkSpeed = 1.0f;  // units per second
    EnemyMotion motion = EnemyMotion::Soldier;
};

// The controller every walking enemy has: bool parameters "Idle", "Walking",
// "Leg Hit", "Headshot", "HitTower"; on layer 0 the states "Run" (the start),
// "Walk", "Leg hit" (the stagger), "Headshot", "Attack" (hitting the tower) and
// "Idle". A skirmisher's also has the bool "Resting" and the state "Crouch" it
// holds while that is set, between sprints. Built once per kind (`kind` names
// it) and shared.
[[nodiscard]] std::shared_ptr<const eng::AnimatorController> enemyController(const std::string& kind,
                                                                           const EnemyGait& gait);

// How far a skirmisher of HumanoidLook::height `height` drops in its crouch
// between sprints: its head's fall from standing, with the hips' drop and the lean.
[[nodiscard]] float crouchDrop(float height);

// Adds an Animator running the kind's controller to an enemy's root.
void addEnemyAnimator(eng::GameObject& root, const std::string& kind, const EnemyGait& gait);

}  // namespace game::content
