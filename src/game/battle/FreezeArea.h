#pragma once
// FreezeArea: the ice left by a freezing arrow. Every enemy that touches it is
// frozen after a short delay (shorter for each enemy frozen before) and painted
// in the battle's ice colour; at the end of its life the area stops its
// particles, waits for a painting in progress, thaws its enemies and goes.
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace game {

class EnemyManager;

class FreezeArea final : public eng::Behaviour {
public:
    // Game seconds between one material's painting and the next.
    static constexpr float kPaintStepSeconds = 0.05f;

    // --- template settings ---
    float lifetime = 5.0f;  // seconds

    // --- state ---
    std::vector<eng::Ref<EnemyManager>> frozenEnemies;  // each enemy once
    float waitTimeBeforeFreezing = 0.3f;  // seconds; 0.1 less after each freeze
    bool freezingEnemy = false;           // some freeze sequence of this area runs

    void Start() override;
    void OnTriggerEnter(eng::Collider& other) override;

    // Freezes and paints the enemy whose collider object `enemy` touched the area.
    eng::Sequence freezeEnemy(eng::Ref<eng::GameObject> enemy);

private:
    eng::Sequence life();
};

}  // namespace game
