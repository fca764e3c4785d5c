#pragma once
// The bow in use in a battle, for the widgets and rows that work on the live
// player record (LivePlayer.h). Both answers are empty outside a battle.
#include "game/design/DesignRecords.h"

namespace game {

// GameManager::Bows[weapon.CurrentBow] of the live record; nullptr without a
// battle, a live record, or when the record names no bow of the list.
[[nodiscard]] const BowData* battleBow();

// The capacity of arrow kind `arrowId` with the bow in use; 0 without one.
[[nodiscard]] int battleArrowCapacity(int arrowId);

}  // namespace game
