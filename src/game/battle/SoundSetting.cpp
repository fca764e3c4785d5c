/*
 * Looks the player up afresh on each call and caches nothing.
 */
#include "game/battle/SoundSetting.h"

#include "game/profile/LivePlayer.h"

namespace game {

bool playerSoundOn() {
    const PlayerData* player = livePlayer();
    return player && player->IsSound;
}

}  // namespace game
