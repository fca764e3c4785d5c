#include "game/battle/TrapGame.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/ui/Graphic.h"
#include "game/battle/GameManager.h"

namespace game {

namespace {
int* heldTraps(int trapId) {
    if (!GameManager::Instance || trapId < 0 || trapId >= kTrapKindCount) return nullptr;
    return &GameManager::Instance->playerData.weapon.Traps[trapId];
}
}  // namespace

void TrapGame::InitStart() {
    const int* held = heldTraps(Data.TrapID);
    CurrentTrap = StartTrap = held ? *held : 0;
    show();
}

bool TrapGame::SelectTrap(bool IsAdd) {
    int* held = heldTraps(Data.TrapID);
    if (!held) return false;
    if (IsAdd) {
        if (CurrentTrap <= 0) return false;
        --CurrentTrap;
        --*held;
    } else {
        if (CurrentTrap >= StartTrap) return false;
        ++CurrentTrap;
        ++*held;
    }
    show();
    return true;
}

void TrapGame::show() {
    if (tCurrentTrap) tCurrentTrap->setText(std::to_string(CurrentTrap));
    if (auto* unlock = transform().find("Unlock")) unlock->gameObject().setActive(CurrentTrap != 0);
    if (auto* lock = transform().find("Lock")) lock->gameObject().setActive(CurrentTrap == 0);
}

}  // namespace game
