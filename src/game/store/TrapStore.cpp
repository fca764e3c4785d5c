/*
 * Shows and sells traps: a row takes kind and price from its buy button's data and the count from
 * the live record. SetArrowStore has to run before AddArrow, which raises the shown copy instead
 * of reading the record again.
 */
#include "game/store/TrapStore.h"

#include "engine/ui/Graphic.h"
#include "game/store/LockedView.h"
#include "game/store/StoreScope.h"
#include "game/ui/Widgets.h"

namespace game {

void TrapView::Start() {
    if (ArrowImage) ArrowImage->setSprite(data.TrapImage);
    setLabel(Name, data.TrapName);
    setLabel(AddCoin, data.Coins);
    showLockBelowLevel(*this, data.MaxLevel);
}

void TrapStore::SetArrowStore() {
    if (!trapView) return;
    const TrapsData& data = trapView->data;
    if (TrapImage) TrapImage->setSprite(data.TrapImage);
    setLabel(tName, data.TrapName);
    const StoreScope scope = currentStoreScope();
    if (!scope.player) return;
    CurrentArrow = scope.player->weapon.Traps[data.TrapID];
    setLabel(tArrows, CurrentArrow);
}

void TrapStore::AddArrow() {
    if (!trapView) return;
    const TrapsData& data = trapView->data;
    const StoreScope scope = currentStoreScope();
    // The charge comes last, so coins are taken only when there is a record to receive the trap.
    if (!scope.player || !scope.charge || !scope.charge(data.Coins)) return;
    ++CurrentArrow;
    setLabel(tArrows, CurrentArrow);
    ++scope.player->weapon.Traps[data.TrapID];
}

}  // namespace game
