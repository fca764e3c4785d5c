#pragma once
namespace game::content {
// Registers the "Game" scene: one day level.
void registerGameScene();
}  // namespace game::content
