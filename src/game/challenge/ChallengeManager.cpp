#include "game/challenge/ChallengeManager.h"

#include "game/profile/LivePlayer.h"
#include "game/profile/PlayerConfig.h"

namespace game {

void ChallengeManager::Awake() {
    if (!Instance) Instance = this;
    playerData = PlayerConfig::GetPlayerData();
    publishLivePlayer(this, [self = eng::Ref<ChallengeManager>(this)]() -> PlayerData* {
        return self ? &self->playerData : nullptr;
    });
}

void ChallengeManager::OnDestroy() {
    withdrawLivePlayer(this);
    if (Instance.get() == this) Instance.reset();
}

void ChallengeManager::ArrowFire() {
    ++arrowsFired_;
    addSaturating(playerData.ArrowFire, 1);
}

}  // namespace game
