/*
 * Start launches one timed sequence that tilts the body, waits, spawns the effect and gives the
 * body up, while StartFire works independently of it.
 */
#include "game/battle/Ragdoll.h"

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"

namespace game {

void Ragdoll::Start() { StartSequence(lie()); }

eng::Sequence Ragdoll::lie() {
    glm::vec3 e = transform().eulerAngles();
    // With the default randomRotation of 10, x turns by at most 10 degrees either way and y by at
    // most 2.5.
    e.x += eng::Random::range(-randomRotation, randomRotation);
    e.y += eng::Random::range(-0.25f * randomRotation, 0.25f * randomRotation);
    transform().setEulerAngles(e);
    co_await eng::WaitSeconds{kLieSeconds};
    DeadEffect();
    eng::despawn(gameObject());
}

void Ragdoll::StartFire() {
    if (!FirePS) return;
    if (chest) FirePS->transform().setParent(chest.get(), true);
    FirePS->setActive(true);
}

void Ragdoll::DeadEffect() {
    if (IsNoDeadEffect || EnemyDiePS.empty()) return;
    eng::spawn(scene(), EnemyDiePS, transform().position(), glm::quat(1, 0, 0, 0));
}

}  // namespace game
