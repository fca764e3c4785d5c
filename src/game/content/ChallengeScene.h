#pragma once
namespace game::content {
// Registers the "Challenge" scene: one challenge on the day-level battlefield,
// its enemies on the middle path.
void registerChallengeScene();
}  // namespace game::content
