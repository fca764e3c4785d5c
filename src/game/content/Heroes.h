#pragma once
// The three heroes (0 Oskun, 1 Mirova, 2 Tarsel): archer models with spine and
// chest bones, and the fallen bodies shown when the tower falls.
#include <array>
#include <string_view>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace game::content {

[[nodiscard]] std::string_view heroName(int hero);
// A hero standing at the root's origin, its archer aimed along each path's yaw (degrees).
eng::GameObject& buildHero(eng::Scene& scene, int hero, const std::array<float, 3>& pathYaw);
// A hero standing at rest with the bow lowered, without the archer's
// behaviour: the figure the menu shows.
eng::GameObject& buildHeroFigure(eng::Scene& scene, int hero);
eng::GameObject& buildFallenHero(eng::Scene& scene, int hero);

}  // namespace game::content
