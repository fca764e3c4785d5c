#pragma once
// Tags of battle objects that other behaviours recognise.
namespace game {

// Every arrow template tags its root with this, so enemies and the bomber can
// tell an arrow's contact, and a dying enemy can find the arrows stuck in it.
inline constexpr const char* kArrowTag = "Arrow";
// The root of every walking enemy and of the bomber.
inline constexpr const char* kEnemyTag = "Enemy";
// The physics layer of arrows' colliders. Arrows never take each other, so this
// layer is set not to meet itself, and two arrows in flight are never paired.
inline constexpr int kArrowLayer = 8;

}  // namespace game
