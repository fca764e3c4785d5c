/*
 * Walks an enemy toward a target fixed in Start, and turns hits, contacts and timers into lost
 * lives or a call of die(). Update chooses the frame's work from IsReachToTower and freeze, while
 * resting_ only makes the speed 0. die() books the kill once, leaves a ragdoll or ice built from
 * the enemy's present pose, and despawns the object last. The object may come back from a pool, so
 * OnReuse resets the state of one life and raises life_, which the leg-hit and head-hit sequences
 * compare after their wait before they touch the enemy again.
 */
#include "game/battle/EnemyManager.h"

#include <algorithm>
#include <unordered_map>

#include "engine/animation/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Drawable.h"
#include "engine/runtime/ObjectPool.h"
#include "game/battle/BattleTags.h"
#include "game/battle/GameManager.h"
#include "game/battle/GameUI.h"
#include "game/battle/Ragdoll.h"
#include "game/challenge/ChallengeManager.h"
#include "game/menu/MenuManager.h"

namespace game {

namespace {

// Playback speed below which a freezing enemy's animation stops outright.
constexpr float kFrozenSpeedFloor = 0.1f;

AchiementPData* achievements() { return GameUI::Instance ? &GameUI::Instance->achievementData : nullptr; }

// Every arrow stuck somewhere in `root`'s hierarchy (arrows stick as children
// of the collider they struck).
std::vector<eng::Transform*> stuckArrows(eng::Transform& root) {
    // The arrows are gathered into a list before anything is done with them, because the callers
    // give them new parents, which would change the child lists during the walk. An arrow's own
    // children are not searched.
    std::vector<eng::Transform*> out;
    std::vector<eng::Transform*> open{&root};
    while (!open.empty()) {
        eng::Transform* t = open.back();
        open.pop_back();
        for (eng::Transform* c : t->children()) {
            if (c->gameObject().tag() == kArrowTag)
                out.push_back(c);
            else
                open.push_back(c);
        }
    }
    return out;
}

// The step never overshoots: a target 0.03 away with a step of 0.04 is returned exactly. The check
// for length 0 keeps the division below from dividing by zero when maxStep is negative.
glm::vec3 moveTowards(const glm::vec3& from, const glm::vec3& to, float maxStep) {
    const glm::vec3 d = to - from;
    const float len = glm::length(d);
    if (len <= maxStep || len == 0.0f) return to;
    return from + d / len * maxStep;
}

}  // namespace

// Falls back to the world origin when there is no tower or approach point. In challenge mode the
// battle's approach points are not consulted, even if the challenge has no tower.
glm::vec3 enemyTarget() {
    if (MenuManager::IsChallengeMode) {
        const auto* director = ChallengeManager::Instance.get();
        return director && director->tower ? director->tower->position() : glm::vec3(0.0f);
    }
    if (auto* gm = GameManager::Instance.get())
        if (auto& target = gm->EnemyTargetTrans[gm->CurrentSP]) return target->position();
    return glm::vec3(0.0f);
}

// Every use of the animation controller goes through these few calls.
eng::Animator* EnemyManager::animator() const { return animator_.get(); }

void EnemyManager::findAnimator() { animator_ = gameObject().getComponent<eng::Animator>(); }

void EnemyManager::setBool(const char* name, bool on) const {
    if (auto* a = animator_.get()) a->setBool(name, on);
}

bool EnemyManager::getBool(const char* name) const {
    auto* a = animator_.get();
    return a && a->getBool(name);
}

// Without an animator the speed reads as 1, and setting it does nothing, so the freeze and its
// drain of lives work for an enemy that has none.
float EnemyManager::playbackSpeed() const {
    auto* a = animator_.get();
    return a ? a->speed() : 1.0f;
}

void EnemyManager::setPlaybackSpeed(float speed) const {
    if (auto* a = animator_.get()) a->setSpeed(speed);
}

// This asks for the state "Leg hit", not the bool parameter "Leg Hit"; the comparison is
// case-sensitive. The state can differ from the bool while the controller is still on its way in
// or out.
bool EnemyManager::inStagger() const {
    auto* a = animator_.get();
    return a && a->currentStateName(0) == "Leg hit";
}

namespace {
std::vector<EnemyManager*>& enemiesInPlay() {
    static std::vector<EnemyManager*> list;
    return list;
}
}  // namespace

const std::vector<EnemyManager*>& EnemyManager::inPlay() { return enemiesInPlay(); }

void EnemyManager::OnEnable() { enemiesInPlay().push_back(this); }

// Erasing keeps the order of the rest. Enabling or disabling an enemy changes this vector, so a
// loop over inPlay() must not do either while it holds iterators.
void EnemyManager::OnDisable() { std::erase(enemiesInPlay(), this); }

void EnemyManager::Start() {
    currentSpeed_ = runSpeed;
    findAnimator();
    // The target is read once, so a later change of the battle's current path does not turn an
    // enemy already under way.
    towerPosition = enemyTarget();
    lives = static_cast<float>(startLives);
}

void EnemyManager::Update() {
    if (!MenuManager::IsChallengeMode && !(GameUI::Instance && GameUI::Instance->IsGamePlaying)) return;
    const float dt = eng::Time::deltaTime;
    // From here on a stopped enemy only has its health bar eased back up: walking, bursts, the
    // freeze's drain and the colour thaw are all passed over.
    if (IsReachToTower) {
        barStep(dt);
        return;
    }
    if (freeze) {
        // The animation slows by 3 per second, so from normal speed it takes about 0.3 s to reach
        // the floor of 0.1, where it is set to exactly 0.
        if (playbackSpeed() > kFrozenSpeedFloor) {
            setPlaybackSpeed(playbackSpeed() - 3.0f * dt);
            if (playbackSpeed() <= kFrozenSpeedFloor) setPlaybackSpeed(0.0f);
        }
        if (lives > 0.0f) {
            lives -= dt * freezeDamage;
            updateHealthBar();
        } else {
            die(false, false);
        }
    } else {
        // Set every frame, so the animation is back at full speed in the first frame after freeze
        // is cleared.
        setPlaybackSpeed(1.0f);
        burstStep(dt);
        barStep(dt);
        transform().setPosition(moveTowards(transform().position(), towerPosition, currentSpeed() * dt));
    }
    // This stands outside the branches because unfreeze() starts the thaw while freeze is still
    // set for another second.
    if (unfreezing) thawStep();
}

void EnemyManager::burstStep(float dt) {
    if (burstSeconds <= 0.0f) return;
    burstClock_ += dt;
    const float phase = resting_ ? restSeconds : burstSeconds;
    if (burstClock_ < phase) return;
    // The surplus is carried into the next phase instead of being dropped: a burst of 2 s noticed
    // at 2.01 s starts the rest 0.01 s in, so the rhythm does not drift with the frame rate.
    burstClock_ -= phase;
    resting_ = !resting_;
    setBool("Resting", resting_);
}

void EnemyManager::barStep(float dt) {
    if (restBarDrop <= 0.0f || !healthBar) return;
    // As quick as the body drops into its crouch and rises out of it.
    constexpr float kEaseSeconds = 0.15f;
    const float to = resting_ && !IsReachToTower ? restBarDrop : 0.0f;
    // The full drop takes kEaseSeconds whatever its size. With a drop of 0.3 and a frame of 0.015
    // s the step is 0.03, so ten frames bring the bar down.
    const float step = restBarDrop / kEaseSeconds * dt;
    const float now = barDrop_ + std::clamp(to - barDrop_, -step, step);
    eng::Transform& bar = healthBar->transform();
    // Only the change since the last frame is applied, so the bar keeps the height the template
    // gave it. barDrop_ must therefore always equal the offset already applied.
    bar.setLocalPosition(bar.localPosition() + glm::vec3(0, barDrop_ - now, 0));
    barDrop_ = now;
}

void EnemyManager::thawStep() {
    const float dt = eng::Time::deltaTime;
    for (colorRenderer& entry : renderers) {
        eng::Drawable* r = entry.renderer.get();
        if (!r) continue;
        auto materials = r->materials();
        for (std::size_t i = 0; i < materials.size() && i < entry.originalColors.size(); ++i) {
            const glm::vec4 now = materials[i].color();
            // Each pass moves a colour by the fraction k of the distance still left, so it closes
            // in on the original gradually. k starts at 0 and grows with time, which makes the
            // thaw slow at first.
            const float k = std::clamp(unfreezePercentage, 0.0f, 1.0f);
            materials[i].setColor(now + (entry.originalColors[i] - now) * k);
            // The factor grows once per material, not once per frame.
            if (unfreezePercentage < 1.0f) unfreezePercentage += dt / 500.0f;
        }
    }
    if (renderers.empty()) {
        unfreezing = false;
        return;
    }
    const colorRenderer& last = renderers.back();
    eng::Drawable* r = last.renderer.get();
    if (!r || last.originalColors.empty()) {
        unfreezing = false;
        return;
    }
    // The last material of the last renderer decides for all of them when the thaw is over. The
    // limit is on the squared distance, so it means a colour difference below 0.00001.
    const glm::vec4 d = r->materials().back().color() - last.originalColors.back();
    if (glm::dot(d, d) < 1e-10f) unfreezing = false;
}

void EnemyManager::updateHealthBar() {
    if (healthBar) healthBar->setActive(true);
    if (healthBarFill) {
        glm::vec3 s = healthBarFill->localScale();
        // The drain can take lives a little below 0, which would turn the bar's scale negative
        // without the max. With 10 starting lives, 3 left give a scale of 0.3. startLives must not
        // be 0.
        s.x = std::max(lives, 0.0f) / static_cast<float>(startLives);
        healthBarFill->setLocalScale(s);
    }
}

void EnemyManager::hit() {
    if (dead_) return;
    // With 10 lives and a damage of 5, the first hit leaves 5 and the second kills, since 5 is
    // below 6. Lives can be fractional after a freeze: at 5.9 the hit would leave 0.9, less than
    // one, so it kills too. A killing hit returns before TotalArrow is raised.
    if (lives < static_cast<float>(chestDamage + 1)) {
        die(false, false);
        return;
    }
    if (auto* a = achievements()) addSaturating(a->ChestShot, 1);
    ++TotalArrow;
    // Nothing here clears this bool again; legHit reads it after its wait to decide between
    // walking and running speed.
    setBool("Walking", true);
    // A staggering enemy stays at 0 until its leg-hit sequence ends.
    if (!inStagger()) currentSpeed_ = walkSpeed;
    lives -= static_cast<float>(chestDamage);
    updateHealthBar();
}

eng::Sequence EnemyManager::legHit() {
    const eng::Ref<EnemyManager> self = this;
    if (dead_) co_return;
    if (lives < static_cast<float>(legDamage + 1)) {
        die(false, false);
        co_return;
    }
    if (auto* a = achievements()) addSaturating(a->LegShot, 1);
    ++TotalArrow;
    setBool("Leg Hit", true);
    currentSpeed_ = 0.0f;
    lives -= static_cast<float>(legDamage);
    updateHealthBar();
    // A pooled object can die and return as another enemy during the wait, with the reference
    // still valid. The life number taken now tells the two apart, so an old sequence cannot set
    // the new enemy moving.
    const int life = life_;
    co_await eng::WaitSeconds{legHitWaitTime};
    EnemyManager* me = self.get();
    if (!me || me->life_ != life) co_return;  // gone, or a pooled copy's next life
    me->currentSpeed_ = me->getBool("Walking") ? me->walkSpeed : me->runSpeed;
    me->setBool("Leg Hit", false);
}

eng::Sequence EnemyManager::headShot(eng::GameObject* /*arrow*/) {
    const eng::Ref<EnemyManager> self = this;
    if (dead_) co_return;
    // With the default 10 lives and a head damage of 10 the first head hit kills; the rest of the
    // method matters for enemies with more lives.
    if (lives < static_cast<float>(headDamage + 1)) {
        die(false, false);
        co_return;
    }
    if (auto* a = achievements()) addSaturating(a->HeadShot, 1);
    ++TotalArrow;
    setBool("Headshot", true);
    lives -= static_cast<float>(headDamage);
    updateHealthBar();
    const int life = life_;
    // The bool is a short pulse: it goes back to false after 0.1 s, so a later head hit can raise
    // it anew.
    co_await eng::WaitSeconds{0.1f};
    if (EnemyManager* me = self.get(); me && me->life_ == life) me->setBool("Headshot", false);
}

void EnemyManager::hit(bool /*isThreeArrow*/) { die(false, false); }

void EnemyManager::OnTriggerEnter(eng::Collider& other) { onContact(other.gameObject()); }

void EnemyManager::onContact(eng::GameObject& other) {
    // A dying enemy is gone at the end of the frame: it must not reach the
    // tower and release a second enemy after its death released one.
    if (dead_) return;
    const std::string& name = other.name();
    if (name == kTower) {
        // A second contact with the tower would start another loop of blows and report another
        // arrival.
        if (IsReachToTower) return;
        IsReachToTower = true;
        if (MenuManager::IsChallengeMode) {
            // In a challenge the tower is not besieged: reaching it loses at once.
            setBool("Idle", true);
            if (auto* director = ChallengeManager::Instance.get()) director->ChallengeComplete(false);
            return;
        }
        setBool("HitTower", true);
        StartSequence(IeHitTower());
        if (auto* gm = GameManager::Instance.get()) {
            gm->SetEnemyTowerPos(gameObject());
            gm->EnemyCome();
        }
    } else if (name == kFire) {
        HitByFireArrow();
    } else if (name == kTrap) {
        die(false, false);
    } else if (name == kTrapRock) {
        if (IsReachToTower) return;
        // The flag of the tower is borrowed to hold the enemy still, since Update stops walking on
        // it. heldByRock_ marks the difference for die(), because no arrival was reported.
        IsReachToTower = true;
        heldByRock_ = true;
        other.setActive(false);
        StartSequence(IeHitTrapRock());
    } else if (name == kTrapBomb) {
        // The bomb is switched off on the first contact, and the explosion appears at the enemy's
        // position. No lives are taken here.
        other.setActive(false);
        if (!Explosion.empty()) eng::spawn(scene(), Explosion, transform().position(), glm::quat(1, 0, 0, 0));
    }
}

eng::Sequence EnemyManager::IeHitTower() {
    while (true) {
        // The first blow falls at once and the next ones 2 s apart. The setting is in percent and
        // the call takes a fraction: 5 becomes 0.05.
        if (auto* screens = GameUI::Instance.get()) screens->HitTower(TowerHitValue / 100.0f);
        co_await eng::WaitSeconds{2.0f};
    }
}

eng::Sequence EnemyManager::IeHitTrapRock() {
    setBool("Leg Hit", true);
    if (!Trap.empty()) scene().instantiate(Trap, transform().position(), glm::quat(1, 0, 0, 0));
    co_await eng::WaitSeconds{1.0f};
    // Free again, so that the death below releases the next enemy.
    IsReachToTower = false;
    heldByRock_ = false;
    // If something else killed the enemy during the second of waiting, die() returns without
    // booking it again.
    die(false, false);
}

void EnemyManager::HitByFireArrow() {
    if (dead_) return;
    if (FirePE) FirePE->setActive(true);
    // Each contact sets its own timer; the first to run kills.
    Invoke(static_cast<float>(eng::Random::range(0, 3)), [this] { DieByFire(); });
}

void EnemyManager::DieByFire() { die(true, false); }

void EnemyManager::HitByStrike() {
    setBool("Idle", true);
    die(false, false);
}

void EnemyManager::DieByStrike() { die(false, false); }

void EnemyManager::SetIdealState() { setBool("Idle", true); }

void EnemyManager::unfreeze() {
    // The colours start to thaw now, but freeze stays set until stopFreeze ends, so the enemy
    // stands and loses lives for one more second.
    unfreezing = true;
    StartSequence(stopFreeze());
}

eng::Sequence EnemyManager::stopFreeze() {
    co_await eng::WaitSeconds{1.0f};
    freeze = false;
}

eng::Sequence EnemyManager::IeDamageHealth() {
    while (true) {
        const bool playing = GameUI::Instance && GameUI::Instance->IsGamePlaying;
        if (lives > 0.0f) {
            // While play is halted the lives stay as they are and the loop merely looks again a
            // second later. An enemy with 10 lives dies after 10 s of play: the tenth life goes at
            // 9 s, and the wait after it ends at 10 s.
            if (playing) {
                lives -= 1.0f;
                updateHealthBar();
            }
            co_await eng::WaitSeconds{1.0f};
        } else if (playing) {
            die(false, true);
            co_return;
        } else {
            co_await eng::NextFrame{};
        }
    }
}

void EnemyManager::die(bool IsFire, bool IsDieAtTower) {
    if (dead_) return;
    // Set before the director is called, so that any call of die() that comes back from there
    // finds the enemy already dead.
    dead_ = true;
    if (TotalArrow == 0) TotalArrow = 1;
    // Whole-number division: 10 points after 3 counted hits give 3. Raising a count of 0 to 1
    // avoids a division by zero and gives the full points for a kill by the first hit.
    const int experience = XpPoints / TotalArrow;
    if (MenuManager::IsChallengeMode) {
        if (auto* director = ChallengeManager::Instance.get()) director->KillEnemy(experience);
    } else if (auto* gm = GameManager::Instance.get()) {
        // Reached the tower: its arrival already released the next enemy. One
        // held by a rock released none, so its death does, whatever killed it.
        gm->KillEnemy(experience, !IsReachToTower || heldByRock_, IsDieAtTower);
    }

    // A thawing enemy falls as a body even though freeze is still set. Ice is for a fully frozen
    // enemy, or for a frozen or thawing one that has no ragdoll template.
    if (!ragdoll.empty() && (!freeze || unfreezing))
        leaveRagdoll(IsFire);
    else if (freeze)
        leaveIce();
    // This comes last because both ways of leaving remains read this enemy's pose and move its
    // stuck arrows.
    eng::despawn(gameObject());
}

void EnemyManager::OnReuse() {
    // Raised, not reset, so sequences begun in the previous life can see that it is over. Lives,
    // speed and animator are set in Start; any new field that belongs to one life must be reset
    // here or there, or it carries over to the next enemy.
    ++life_;
    freeze = false;
    IsReachToTower = false;
    heldByRock_ = false;
    unfreezing = false;
    renderers.clear();
    towerPosition = glm::vec3(0.0f);
    unfreezePercentage = 0.0f;
    newRagdoll_.reset();
    TotalArrow = 0;
    burstClock_ = 0.0f;
    resting_ = false;
    barDrop_ = 0.0f;  // the pool has put the health bar back where the template has it
    dead_ = false;
}

void EnemyManager::spawnsAhead(int copies, std::vector<std::pair<std::string, int>>& out) const {
    out.emplace_back(ragdoll, copies);
    out.emplace_back(bloodEffect, 2 * copies);
    out.emplace_back(Explosion, 0);  // kept, built on first use: blasts are rare and hold no humanoid
}

void EnemyManager::leaveRagdoll(bool IsFire) {
    eng::GameObject* body = eng::spawn(scene(), ragdoll, transform().position(), transform().rotation());
    if (!body) return;
    newRagdoll_ = body;
    auto* bones = body->getComponent<Ragdoll>();
    if (IsFire && bones) bones->StartFire();

    // The body falls from the enemy's pose: each bone of the copy takes the world
    // pose of the enemy's bone of the same name, parents before children. The
    // arrows, left out here, move onto the posed body below, each in its place.
    std::unordered_map<std::string, eng::Transform*> pose;
    std::vector<eng::Transform*> open{&transform()};
    while (!open.empty()) {
        eng::Transform* t = open.back();
        open.pop_back();
        if (t->gameObject().tag() == kArrowTag) continue;
        // When several parts share a name, the first one met keeps the entry.
        pose.try_emplace(t->gameObject().name(), t);
        for (eng::Transform* c : t->children()) open.push_back(c);
    }
    std::vector<eng::Transform*> bodyOpen{&body->transform()};
    while (!bodyOpen.empty()) {
        // Taken from the front, so a parent is placed before its children. Setting a parent's
        // world pose carries its children along and would spoil poses already given to them.
        eng::Transform* t = bodyOpen.front();
        bodyOpen.erase(bodyOpen.begin());
        if (t->gameObject().tag() == kArrowTag) continue;
        if (auto it = pose.find(t->gameObject().name()); it != pose.end()) {
            t->setPosition(it->second->position());
            t->setRotation(it->second->rotation());
        }
        for (eng::Transform* c : t->children()) bodyOpen.push_back(c);
    }

    if (bones) {
        for (eng::Transform* arrow : stuckArrows(transform())) {
            // The parent is never null, since stuckArrows finds arrows only as children. An arrow
            // in a part other than these four gets no new parent and stays with the enemy.
            const std::string& part = arrow->parent()->gameObject().name();
            eng::Transform* to = part == kLegs     ? bones->legs.get()
                                 : part == kChest  ? bones->chest.get()
                                 : part == kHead   ? bones->head.get()
                                 : part == kShield ? body->transform().findDeep(kShield)
                                                   : nullptr;
            if (to) arrow->setParent(to, true);
        }
    }
}

void EnemyManager::leaveIce() {
    if (iceFractured.empty()) return;
    eng::GameObject* ice = scene().instantiate(iceFractured, transform().position(), transform().rotation());
    if (ice) ice->transform().setLocalScale(glm::vec3(iceScale));
    const glm::vec4 tint = GameManager::Instance ? GameManager::Instance->IceColor : glm::vec4(0.6f, 0.85f, 1, 1);
    // Only the direct children of the ice object are tinted, each on its first drawable.
    if (ice)
        for (eng::Transform* child : ice->transform().children())
            if (auto* r = child->gameObject().getComponent<eng::Drawable>()) r->material().setColor(tint);
    // The arrows stuck in a frozen enemy drop to the ground.
    for (eng::Transform* arrow : stuckArrows(transform())) {
        // Detached first, so the arrow no longer follows the enemy; then physics takes it over,
        // with its body no longer kinematic and its collider on to meet the ground.
        arrow->setParent(nullptr, true);
        if (auto* body = arrow->gameObject().getComponent<eng::RigidBody>()) body->setKinematic(false);
        if (auto* collider = arrow->gameObject().getComponent<eng::Collider>()) collider->setEnabled(true);
    }
}

}  // namespace game
