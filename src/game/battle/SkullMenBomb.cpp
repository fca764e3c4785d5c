/*
 * Flies a bomber at a target point read once in Start and ends it on its first contact with an
 * arrow or the tower. Update only moves it; the trigger callback leads to onContact, which reports
 * the outcome and then destroys the object. Reports go to the challenge director in challenge
 * mode, otherwise to the battle's manager and screens.
 */
#include "game/battle/SkullMenBomb.h"

#include "engine/runtime/ObjectPool.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "game/battle/BattleTags.h"
#include "game/battle/EnemyManager.h"
#include "game/battle/GameManager.h"
#include "game/battle/GameUI.h"
#include "game/challenge/ChallengeManager.h"
#include "game/menu/MenuManager.h"

namespace game {

void SkullMenBomb::Start() { towerPosition = enemyTarget(); }

void SkullMenBomb::Update() {
    if (!MenuManager::IsChallengeMode && !(GameUI::Instance && GameUI::Instance->IsGamePlaying)) return;
    glm::vec3 p = transform().position();
    p.y = kFlightHeight;
    const glm::vec3 d = towerPosition - p;
    const float len = glm::length(d);
    const float step = currentSpeed * eng::Time::deltaTime;
    // A step that covers the remaining distance lands exactly on the target, which prevents
    // overshoot and a division by zero: at speed 6 and a 0.02 s frame, the last 0.12 units are
    // snapped.
    transform().setPosition(len <= step || len == 0.0f ? towerPosition : p + d / len * step);
}

void SkullMenBomb::OnTriggerEnter(eng::Collider& other) { onContact(other.gameObject()); }

void SkullMenBomb::onContact(eng::GameObject& other) {
    // One ending only: two arrows (or an arrow and the tower) in one step would
    // otherwise book two kills for one bomber.
    if (done_) return;
    auto* gm = GameManager::Instance.get();
    auto* director = MenuManager::IsChallengeMode ? ChallengeManager::Instance.get() : nullptr;
    if (other.tag() == kArrowTag) {
        done_ = true;
        if (director)
            director->KillEnemy(kShotExperience);
        else if (gm)
            gm->KillEnemy(kShotExperience, true, false);
        if (!Ragdoll.empty()) scene().instantiate(Ragdoll, transform().position(), glm::quat(1, 0, 0, 0));
        blast();
    } else if (other.name() == "Tower") {
        done_ = true;
        blast();
        if (director) {
            director->ChallengeComplete(false);
        } else {
            if (auto* screens = GameUI::Instance.get()) screens->HitTower(kTowerBlast);
            // A bomber that reaches the tower is still booked as a kill, but earns 0 experience.
            if (gm) gm->KillEnemy(0, true, false);
        }
    } else {
        // Other contacts leave done_ false, so the bomber flies on and can still end later.
        return;
    }
    eng::Destroy(gameObject());
}

void SkullMenBomb::blast() {
    if (!Explosion.empty()) eng::spawn(scene(), Explosion, transform().position(), glm::quat(1, 0, 0, 0));
}

}  // namespace game
