/*
 * Looks up the bow in use by taking the live record's index into the battle's bow list, and
 * derives an arrow kind's capacity from that bow.
 */
#include "game/battle/BattleProfile.h"

#include "game/battle/GameManager.h"
#include "game/profile/LivePlayer.h"
#include "game/store/ArrowCapacity.h"

namespace game {

const BowData* battleBow() {
    const GameManager* gm = GameManager::Instance.get();
    const PlayerData* player = livePlayer();
    if (!gm || !player) return nullptr;
    const int bow = player->weapon.CurrentBow;
    // The index comes from the player record, so it is checked against the list before use.
    if (bow < 0 || bow >= static_cast<int>(gm->Bows.size())) return nullptr;
    return &gm->Bows[bow];
}

int battleArrowCapacity(int arrowId) {
    const BowData* bow = battleBow();
    return bow ? arrowCapacity(*bow, arrowId) : 0;
}

}  // namespace game
