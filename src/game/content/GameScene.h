#pragma once
// The battlefield of the "Game" scene and its pieces that the "Challenge"
// scene shares: the meadow with its wall, stream and camps, the tower and the
// three paths' points.
#include <array>

#include <glm/glm.hpp>

#include "engine/core/Scene.h"

namespace game::content {

// Registers the "Game" scene: one day level.
void registerGameScene();

// Ground, paths, stream, wall, scenery and camps.
void buildMeadow(eng::Scene& scene);
// The tower, with a "Tower" trigger volume at every path's gate that an enemy
// reaching the tower touches.
eng::GameObject& buildTower(eng::Scene& scene);

// One path's points: where its enemies appear (facing the tower), where they
// stop at the gate, and the camera's station over the hero's shoulder.
struct PathPoints {
    eng::Transform* spawn = nullptr;
    eng::Transform* approach = nullptr;
    eng::Transform* station = nullptr;
};
PathPoints buildPathPoints(eng::Scene& scene, int path);
// Yaw of each path in degrees, and where the hero stands.
[[nodiscard]] const std::array<float, 3>& pathYaws();
[[nodiscard]] glm::vec3 heroSpot();
// The vertical field of view of the battle's camera, degrees.
[[nodiscard]] float battleFieldOfView();

// The battle's field without its director: meadow, paths, stream, wall, tower,
// trees, hills and camps, as a backdrop for another scene (the menu's).
void buildFieldBackdrop(eng::Scene& scene);
}  // namespace game::content
