#include "game/battle/SoundSetting.h"

#include "game/battle/GameManager.h"
#include "game/challenge/ChallengeManager.h"

namespace game {

bool playerSoundOn() {
    if (auto* gm = GameManager::Instance.get()) return gm->playerData.IsSound;
    if (auto* director = ChallengeManager::Instance.get()) return director->playerData.IsSound;
    return false;
}

}  // namespace game
