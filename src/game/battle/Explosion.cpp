#include "game/battle/Explosion.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "game/battle/EnemyManager.h"
#include "game/battle/HitFeedback.h"

namespace game {

void Explosion::Start() {
    sphereCollider = gameObject().getComponent<eng::SphereCollider>();
    if (auto* sphere = sphereCollider.get(); sphere && builtRadius_ < 0.0f) builtRadius_ = sphere->radius();
    explode();
}

void Explosion::OnReuse() {
    if (auto* sphere = sphereCollider.get()) {
        if (builtRadius_ >= 0.0f) sphere->setRadius(builtRadius_);
        sphere->setEnabled(true);
    }
}

void Explosion::explode() {
    const glm::vec3 here = transform().position();
    // Gathered first: a death releases the next enemy into the scene. Enemies
    // are scene roots (every spawner puts them at the top); they are looked up
    // in the list of those in play, in the scene's order: walking the scene's
    // roots took milliseconds with a thousand arrows and their blood about.
    std::vector<eng::Ref<EnemyManager>> inRange;
    for (EnemyManager* enemy : EnemyManager::inPlay()) {
        if (&enemy->scene() != &scene() || enemy->transform().parent()) continue;
        if (glm::distance(here, enemy->transform().position()) <= killRange && enemy->lives > 0.0f)
            inRange.emplace_back(enemy);
    }
    for (auto& enemy : inRange)
        if (enemy) enemy->die(false, false);
    if (auto* feedback = HitFeedback::Instance.get()) feedback->shake(1.6f, 0.35f);
    StartSequence(removeCollider());
}

eng::Sequence Explosion::removeCollider() {
    co_await eng::WaitSeconds{kColliderSeconds};
    if (auto* sphere = sphereCollider.get()) sphere->setEnabled(false);
    if (auto* shown = flash.get()) shown->setActive(false);
}

void Explosion::Update() {
    auto* sphere = sphereCollider.get();
    if (sphere && sphere->enabled()) sphere->setRadius(sphere->radius() + eng::Time::deltaTime * killRange * 3.0f);
}

}  // namespace game
