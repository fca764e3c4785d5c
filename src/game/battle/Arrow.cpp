#include "game/battle/Arrow.h"

#include <algorithm>
#include <cmath>

#include "engine/runtime/ObjectPool.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/ParticleSystem.h"
#include "game/battle/AimTutorial.h"
#include "game/battle/BattleTags.h"
#include "game/battle/EnemyManager.h"
#include "game/battle/FreezeArea.h"
#include "game/battle/GameManager.h"
#include "game/battle/GameUI.h"
#include "game/battle/HitFeedback.h"
#include "game/battle/SoundSetting.h"

namespace game {

namespace {

bool listed(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

const glm::quat kNoRotation{1, 0, 0, 0};

}  // namespace

void Arrow::Start() {
    rigidbodyComponent = gameObject().getComponent<eng::RigidBody>();
    audioSource = gameObject().getComponent<eng::AudioSource>();
}

void Arrow::Update() {
    if (bleedPending_) {
        bleedPending_ = false;
        bleed();
    }
    if (!flying) {
        // Stuck in a leg: keep the height above the leg point as the legs swing.
        eng::Transform* parent = transform().parent();
        if (!parent || parent->gameObject().name() != EnemyManager::kLegs) return;
        auto* enemy = transform().root().gameObject().getComponent<EnemyManager>();
        if (!enemy || !enemy->leg) return;
        glm::vec3 p = transform().position();
        p.y = enemy->leg->position().y + startDistance;
        transform().setPosition(p);
        return;
    }
    if (auto* body = rigidbodyComponent.get()) {
        const glm::vec3 v = body->velocity();
        if (glm::dot(v, v) > 0.0f) {
            // Straight up or down the default up is parallel: any up will do there.
            const glm::vec3 dir = glm::normalize(v);
            const glm::vec3 up = std::abs(dir.y) > 0.999f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
            transform().lookAt(transform().position() + v, up);
        }
    }
    if (arrowType == arrowTypes::Strike && !removed_) {
        stime += eng::Time::deltaTime;
        if (stime > kStrikeSeconds) strike();
    }
}

void Arrow::strike() {
    // Gathered first: each death may release the next enemy into the scene.
    std::vector<eng::Ref<EnemyManager>> enemies;
    for (auto* root : scene().roots())
        for (auto* enemy : root->getComponentsInChildren<EnemyManager>()) enemies.emplace_back(enemy);
    if (auto* gm = GameManager::Instance.get()) gm->StartSequence(gm->IeShowStrikeEffect());
    for (auto& enemy : enemies)
        if (auto* e = enemy.get()) e->HitByStrike();
    removeSelf();
}

void Arrow::removeSelf() {
    removed_ = true;
    eng::Destroy(gameObject());
}

bool Arrow::stopsAt(eng::Collider& other) {
    eng::GameObject& go = other.gameObject();
    if (go.getComponent<Arrow>() || go.getComponent<FreezeArea>()) return false;
    // A trigger volume is not a surface: the tower's reach, a fire or a blast
    // would otherwise hold an arrow in mid-air. The bomber's body is a trigger
    // and takes arrows.
    return !other.isTrigger() || other.transform().root().gameObject().tag() == kEnemyTag;
}

bool Arrow::ignores(eng::Collider& other) const { return !flying || !stopsAt(other); }

void Arrow::stick(eng::Collider& other) {
    if (auto* body = rigidbodyComponent.get()) {
        body->setVelocity(glm::vec3(0.0f));
        body->setKinematic(true);
    }
    transform().setParent(&other.transform(), true);
    if (auto* own = gameObject().getComponent<eng::Collider>()) own->setEnabled(false);
    flying = false;
}

void Arrow::OnTriggerEnter(eng::Collider& other) {
    if (ignores(other)) return;
    stick(other);
    struckName_ = other.gameObject().name();
    eng::GameObject& root = other.transform().root().gameObject();
    EnemyManager* enemy = root.getComponent<EnemyManager>();
    const glm::vec3 here = transform().position();

    if (arrowType == arrowTypes::Freeze && !freezeArea.empty()) scene().instantiate(freezeArea, here, kNoRotation);
    if (arrowType == arrowTypes::Fire) {
        if (!FireArea.empty()) scene().instantiate(FireArea, here, kNoRotation);
        removeSelf();  // at the end of the frame: the rest of the impact still runs
    }
    if (eng::Transform* trail = transform().find(kTrailName))
        if (auto* ps = trail->gameObject().getComponent<eng::ParticleSystem>()) ps->stop();

    if (auto* tutorial = AimTutorial::Instance.get()) tutorial->shotLanded(here, root.tag() == kEnemyTag);

    const std::string& part = other.gameObject().name();
    float pitch = 3.0f;
    float volume = 0.4f;
    const bool isLeg = listed(legColliderNames, part);
    const bool isChest = !isLeg && listed(chestBoneNames, part);
    const bool isHead = !isLeg && !isChest && listed(headBoneNames, part);
    // The blood is found in this frame's Update: a ray cast here, in the middle
    // of the contacts, would rebuild the physics world after every impact. An
    // arrow in what an enemy carries (a shield) draws none.
    bleedPending_ = enemy && !enemy->freeze && (isLeg || isChest || isHead);
    if (enemy && (isLeg || isChest || isHead))
        if (auto* feedback = HitFeedback::Instance.get()) feedback->enemyHit(root, isHead);
    if (isHead && enemy && !enemy->dead())
        if (auto* ui = GameUI::Instance.get()) ui->HeadShotLanded();
    if ((isLeg || isChest || isHead) && arrowType == arrowTypes::Three) {
        if (enemy) enemy->die(false, false);
        playAudio(1.0f, 0.8f, enemy);
        return;
    }
    if (isLeg) {
        if (enemy) {
            // Signed: an arrow below the leg point stays below it.
            startDistance = enemy->leg ? here.y - enemy->leg->position().y : 0.0f;
            StartSequence(enemy->legHit());
        }
        pitch = 1.0f;
        volume = 0.7f;
    } else if (isChest) {
        if (enemy) enemy->hit();
        pitch = 1.0f;
        volume = 0.8f;
    } else if (isHead) {
        if (enemy) StartSequence(enemy->headShot(&gameObject()));
        pitch = 1.0f;
        volume = 1.0f;
    }
    playAudio(pitch, volume, enemy);

    if (arrowType == arrowTypes::Explode) {
        if (!explosion.empty()) eng::spawn(scene(), explosion, here, kNoRotation);
        removeSelf();
    }
}

void Arrow::bleed() {
    eng::RaycastHit hitInfo;
    auto& physics = scene().system<eng::PhysicsWorld>();
    // Surfaces only, as for sticking; the ray misses a surface at exactly its length.
    if (!physics.raycast(transform().position(), transform().forward(), kBloodRayLength, hitInfo, eng::kAllLayers,
                         false))
        return;
    if (!hitInfo.collider) return;
    auto* bleeding = hitInfo.collider->transform().root().gameObject().getComponent<EnemyManager>();
    if (!bleeding || bleeding->bloodEffect.empty()) return;
    eng::GameObject* blood = eng::spawn(scene(), bleeding->bloodEffect, hitInfo.point, transform().rotation());
    if (!blood) return;
    blood->transform().setParent(&transform(), true);
    blood->transform().rotate({0.0f, 180.0f, 0.0f});
}

void Arrow::launch(const glm::vec3& position, const glm::vec3& velocity) {
    transform().setParent(nullptr, true);
    transform().setPosition(position);
    if (auto* own = gameObject().getComponent<eng::Collider>()) own->setEnabled(true);
    if (!rigidbodyComponent) rigidbodyComponent = gameObject().getComponent<eng::RigidBody>();
    if (auto* body = rigidbodyComponent.get()) {
        body->setKinematic(false);
        body->setVelocity(velocity);
    }
    flying = true;
    stime = 0.0f;
    startDistance = 0.0f;
    struckName_.clear();
    bleedPending_ = false;
    if (eng::Transform* trail = transform().find(kTrailName))
        if (auto* ps = trail->gameObject().getComponent<eng::ParticleSystem>()) ps->play();
}

void Arrow::playAudio(float pitch, float volume, EnemyManager* enemy) {
    auto* source = audioSource.get();
    if (!source) return;
    if (enemy && enemy->freeze) {
        source->setClip(iceHit);
        source->setPitch(1.5f);
    } else {
        source->setClip(hit);
        source->setPitch(pitch);
        source->setVolume(volume);
    }
    if (playerSoundOn()) source->play();
}

}  // namespace game
