#pragma once
#include "engine/core/Scene.h"

namespace game::content {
// Registers the "Game" scene: one day level.
void registerGameScene();
// The battle's field without its director: meadow, paths, stream, wall, tower,
// trees, hills and camps, as a backdrop for another scene (the menu's).
void buildFieldBackdrop(eng::Scene& scene);
}  // namespace game::content
