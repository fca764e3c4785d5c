#pragma once
namespace game::content {
// Registers the enemy kinds, the bomber and their fallen bodies.
void registerEnemyTemplates();
}  // namespace game::content
