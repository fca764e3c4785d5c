/*
 * Shows arrow rows and sells arrows into the player record that currentStoreScope gives.
 * SetArrowStore has to run first, since it caches the count and capacity that AddArrow and
 * RefillArrows work from without rereading the record. A row adds the cost of its missing arrows
 * to the refill total, and each single purchase takes one price off again.
 */
#include "game/store/ArrowStore.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "game/store/ArrowCapacity.h"
#include "game/store/LockedView.h"
#include "game/store/StoreScope.h"
#include "game/ui/Widgets.h"

namespace game {

void ArrowView::Start() {
    if (ArrowImage) ArrowImage->setSprite(data.ArrowSprite);
    setLabel(Name, data.ArrowName);
    setLabel(AddCoin, data.Coins);
    showLockBelowLevel(*this, data.MaxLevel);
}

void ArrowStore::SetArrowStore() {
    if (!arrowView) return;
    const ArrowData& data = arrowView->data;
    if (ArrowImage) ArrowImage->setSprite(data.ArrowSprite);
    setLabel(tName, data.ArrowName);
    const StoreScope scope = currentStoreScope();
    if (!scope.usable()) return;
    CurrentArrow = scope.player->weapon.Arrows[data.ArrowID];
    MaxArrow = arrowCapacity(*scope.bow, data.ArrowID);
    show();
    // Holding 3 of 5 at 10 coins each adds 20; a full row adds 0.
    scope.addToRefill(refillPrice(data.Coins, CurrentArrow, MaxArrow));
}

void ArrowStore::AddArrow() {
    if (!arrowView) return;
    // At or above capacity (a count kept from a roomier bow) nothing is sold.
    if (CurrentArrow >= MaxArrow) return;
    const ArrowData& data = arrowView->data;
    const StoreScope scope = currentStoreScope();
    // The charge is tried last, after every other condition has passed, and a refusal leaves both
    // the shown count and the record unchanged.
    if (!scope.usable() || !scope.charge || !scope.charge(data.Coins)) return;
    ++CurrentArrow;
    show();
    ++scope.player->weapon.Arrows[data.ArrowID];
    scope.addToRefill(-data.Coins);
}

void ArrowStore::RefillArrows() {
    if (!arrowView) return;
    const StoreScope scope = currentStoreScope();
    if (!scope.usable()) return;
    CurrentArrow = refilledCount(CurrentArrow, MaxArrow);
    show();
    scope.player->weapon.Arrows[arrowView->data.ArrowID] = CurrentArrow;
}

void ArrowStore::show() { setLabel(tArrows, std::to_string(CurrentArrow) + "/" + std::to_string(MaxArrow)); }

}  // namespace game
