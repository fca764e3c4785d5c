#pragma once
// ChallengeManager: the director of the "Challenge" scene. For now it carries
// what the archer reads and calls in challenge mode: the shooting gate, the
// player's record (for the sound setting) and the shot report.
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "game/profile/SavedRecords.h"

namespace game {

class ChallengeManager final : public eng::Behaviour {
public:
    static inline eng::Ref<ChallengeManager> Instance;

    bool IsCanShoot = false;
    PlayerData playerData;  // the profile record read at waking

    // Publishes Instance (unless a live one is set) and reads the profile.
    void Awake() override;
    void OnDestroy() override;

    // Books one arrow fired by the archer.
    void ArrowFire();
    [[nodiscard]] int arrowsFired() const { return arrowsFired_; }

private:
    int arrowsFired_ = 0;
};

}  // namespace game
