#include "game/battle/BattleProfile.h"

#include "game/battle/GameManager.h"
#include "game/store/ArrowCapacity.h"

namespace game {

PlayerData* battlePlayer() { return GameManager::Instance ? &GameManager::Instance->playerData : nullptr; }

const BowData* battleBow() {
    const GameManager* gm = GameManager::Instance.get();
    if (!gm) return nullptr;
    const int bow = gm->playerData.weapon.CurrentBow;
    if (bow < 0 || bow >= static_cast<int>(gm->Bows.size())) return nullptr;
    return &gm->Bows[bow];
}

int battleArrowCapacity(int arrowId) {
    const BowData* bow = battleBow();
    return bow ? arrowCapacity(*bow, arrowId) : 0;
}

}  // namespace game
