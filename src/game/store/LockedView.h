#pragma once
// The lock of a store buy button, shared by the arrow and trap buttons.
#include "engine/core/Component.h"

namespace game {

// Shows the child "Lock" of `view`'s object while the player's level is below
// `maxLevel` and makes its button not interactable then; in the menu it also
// writes `maxLevel` on the label of the lock's child 0.
void showLockBelowLevel(const eng::Component& view, int maxLevel);

}  // namespace game
