#pragma once
// Ragdoll: the fallen body a dead enemy leaves. The body tilts a little at
// random, lies for 2 s and vanishes with a death effect. It can burn: the fire
// rides on the chest as the body falls.
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/runtime/ObjectPool.h"

namespace game {

class Ragdoll final : public eng::Behaviour, public eng::Poolable, public eng::SpawnsPooled {
public:
    // Seconds a body lies before it vanishes.
    static constexpr float kLieSeconds = 2.0f;

    // --- template settings ---
    eng::Ref<eng::Transform> head;   // arrows stuck in the enemy's head move here
    eng::Ref<eng::Transform> legs;
    eng::Ref<eng::Transform> chest;  // the fire is attached here
    float randomRotation = 10.0f;    // largest tilt about x, degrees; a quarter of it about y
    float lifetime = kLieSeconds;
    eng::Ref<eng::GameObject> FirePS;  // inactive until StartFire
    std::string EnemyDiePS;            // effect where the body vanishes
    bool IsNoDeadEffect = false;

    void Start() override;
    // Taken again from a pool: nothing of its own to put back; its Start runs
    // again and lays it down afresh.
    void OnReuse() override {}
    // Built ahead with its copies: the effect of each one's vanishing.
    void spawnsAhead(int copies, std::vector<std::pair<std::string, int>>& out) const override {
        if (!IsNoDeadEffect) out.emplace_back(EnemyDiePS, copies);
    }
    void StartFire();
    void DeadEffect();

private:
    eng::Sequence lie();
};

}  // namespace game
