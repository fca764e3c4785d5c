#pragma once
// The battle director's copy of the player record and the bow in use, for the
// widgets and rows that work on it. Both are nullptr outside a battle.
#include "game/design/DesignRecords.h"
#include "game/profile/SavedRecords.h"

namespace game {

[[nodiscard]] PlayerData* battlePlayer();
// GameManager::Bows[weapon.CurrentBow]; nullptr when the profile names no bow of the list.
[[nodiscard]] const BowData* battleBow();
// The capacity of arrow kind `arrowId` with the bow in use; 0 without one.
[[nodiscard]] int battleArrowCapacity(int arrowId);

}  // namespace game
