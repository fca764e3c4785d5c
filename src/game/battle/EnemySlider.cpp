/*
 * Turns the straight-line distance between a released enemy and a fixed reference point into a
 * slider value. Start reads that point once, ShowMapDistance records the distance at release, and
 * FixedUpdate divides the current distance by it until the enemy is gone or inactive.
 */
#include "game/battle/EnemySlider.h"

#include "engine/core/GameObject.h"
#include "engine/runtime/ObjectPool.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Button.h"
#include "game/battle/GameManager.h"

namespace game {

void EnemySlider::Start() {
    mySlider = gameObject().getComponent<eng::ui::Slider>();
    if (auto* gm = GameManager::Instance.get())
        if (auto& target = gm->EnemyTargetTrans[gm->CurrentSP]) TowerPostion = target->position();
    if (HandleImage) HandleImage->gameObject().setActive(false);
}

void EnemySlider::ShowMapDistance(eng::Transform& ET) {
    if (mySlider) mySlider->setValue(1.0f);
    if (HandleImage) HandleImage->setColor({1.0f, 0.92f, 0.016f, 1.0f});
    EnemyTrans = ET;
    // The divisor of each later fraction: an enemy released 40 units away and now 10 away gives 10
    // / 40 = 0.25.
    StartDistance = glm::distance(ET.position(), TowerPostion);
    if (HandleImage) HandleImage->gameObject().setActive(true);
    IsEnemy = true;
}

void EnemySlider::FixedUpdate() {
    if (!IsEnemy) return;
    // A pooled enemy's copy outlives its death, handed back and parked: gone too.
    if (EnemyTrans && !eng::gone(EnemyTrans->gameObject()) && EnemyTrans->gameObject().activeInHierarchy()) {
        CurrentDistace = glm::distance(EnemyTrans->position(), TowerPostion);
        // An enemy released on the reference point itself is already there.
        const float fraction = StartDistance > 0.0f ? CurrentDistace / StartDistance : 0.0f;
        if (mySlider) mySlider->setValue(fraction);
    } else {
        if (HandleImage) HandleImage->gameObject().setActive(false);
        // Later steps return at once until ShowMapDistance is called again.
        IsEnemy = false;
    }
}

}  // namespace game
