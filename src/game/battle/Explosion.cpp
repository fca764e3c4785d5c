#include "game/battle/Explosion.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "game/battle/EnemyManager.h"

namespace game {

void Explosion::Start() {
    sphereCollider = gameObject().getComponent<eng::SphereCollider>();
    explode();
}

void Explosion::explode() {
    const glm::vec3 here = transform().position();
    // Gathered first: a death releases the next enemy into the scene. Enemies
    // are scene roots (every spawner puts them at the top), so only the roots
    // are looked at: walking every arrow and fallen body below them as well
    // took 2 ms with a thousand arrows about.
    std::vector<eng::Ref<EnemyManager>> inRange;
    for (auto* root : scene().roots()) {
        if (!root->activeInHierarchy()) continue;
        auto* enemy = root->getComponent<EnemyManager>();
        if (enemy && glm::distance(here, enemy->transform().position()) <= killRange && enemy->lives > 0.0f)
            inRange.emplace_back(enemy);
    }
    for (auto& enemy : inRange)
        if (enemy) enemy->die(false, false);
    StartSequence(removeCollider());
}

eng::Sequence Explosion::removeCollider() {
    co_await eng::WaitSeconds{kColliderSeconds};
    if (auto* sphere = sphereCollider.get()) sphere->setEnabled(false);
}

void Explosion::Update() {
    auto* sphere = sphereCollider.get();
    if (sphere && sphere->enabled()) sphere->setRadius(sphere->radius() + eng::Time::deltaTime * killRange * 3.0f);
}

}  // namespace game
