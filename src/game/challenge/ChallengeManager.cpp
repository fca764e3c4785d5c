#include "game/challenge/ChallengeManager.h"

#include "game/profile/PlayerConfig.h"

namespace game {

void ChallengeManager::Awake() {
    if (!Instance) Instance = this;
    playerData = PlayerConfig::GetPlayerData();
}

void ChallengeManager::OnDestroy() {
    if (Instance.get() == this) Instance.reset();
}

void ChallengeManager::ArrowFire() {
    ++arrowsFired_;
    ++playerData.ArrowFire;
}

}  // namespace game
