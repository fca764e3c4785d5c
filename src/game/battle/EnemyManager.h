#pragma once
// EnemyManager: the behaviour of every walking enemy.
//
// An enemy walks in a straight line to the approach point of its spawn path,
// running until a chest hit makes it walk. Head, chest and leg hits each take
// their own number of lives; a hit that would leave less than one life kills
// instead. A leg hit stops it for `legHitWaitTime`. It can be frozen (the
// animation slows to a halt, lives drain every second), set on fire (dies
// within 2 s), struck by lightning, crushed by a rolling rock, blown up by a
// bomb or killed by a dropped trap. At the tower it stays and hits the tower
// every 2 s (in a challenge, reaching it loses the challenge). Its death is
// booked once with the battle director (the challenge director in a challenge), with its
// experience divided by the non-lethal hits it took, and leaves a ragdoll, ice
// fragments (if frozen) or nothing.
//
// A kind may run in bursts (`burstSeconds` above 0): it goes for that long,
// stands for `restSeconds` with the bool "Resting" set on its controller, and
// goes again; the clock of the bursts stands still while the enemy is frozen.
// While it rests its health bar eases down by `restBarDrop`, so it stays over
// the crouched head, and back up as it goes again (and at the tower).
//
// The animation controller of every enemy template has the bool parameters
// "Idle", "Walking", "Leg Hit", "Headshot", "HitTower" (and "Resting" if it runs
// in bursts) and, on layer 0, the stagger state "Leg hit".
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/runtime/ObjectPool.h"

namespace eng {
class Animator;
class Drawable;
}  // namespace eng

namespace game {

// Where an enemy starting now walks: the challenge's tower in challenge mode,
// else the approach point of the battle's current path.
[[nodiscard]] glm::vec3 enemyTarget();

// A renderer of a frozen enemy and its materials' colours from before the freeze.
struct colorRenderer {
    eng::Ref<eng::Drawable> renderer;
    std::vector<glm::vec4> originalColors;  // one per material, in material order
};

class EnemyManager final : public eng::Behaviour, public eng::Poolable, public eng::SpawnsPooled {
public:
    // Names of the other colliders an enemy reacts to.
    static constexpr const char* kTower = "Tower";
    static constexpr const char* kFire = "Fire";
    static constexpr const char* kTrap = "Trap";
    static constexpr const char* kTrapRock = "TrapRock";
    static constexpr const char* kTrapBomb = "TrapBomb";
    // Body-part collider names; arrows stuck in them move onto the ragdoll.
    static constexpr const char* kLegs = "legs collider";
    static constexpr const char* kChest = "chest";
    static constexpr const char* kHead = "head_end";
    // A tower shield's hit volume: it takes no hit, and the arrows in it move
    // onto the body's shield.
    static constexpr const char* kShield = "shield";

    // --- template settings ---
    std::string ragdoll;       // body template; empty: the enemy vanishes
    std::string bloodEffect;   // spawned by the arrow at the hit point
    std::string Trap;          // rolling-rock impact
    std::string Explosion;     // spawned when stepping on a bomb
    std::string iceFractured;  // ice fragments of a frozen death
    float iceScale = 1.0f;     // size of those fragments: 1 for a grunt-sized enemy
    eng::Ref<eng::Transform> leg;  // a point on the legs (the arrow keeps leg arrows at its height)
    eng::Ref<eng::GameObject> healthBar;
    eng::Ref<eng::Transform> healthBarFill;  // its x scale is the bar's width, 1 full
    eng::Ref<eng::GameObject> FirePE;        // burning effect on the body
    eng::Ref<eng::GameObject> StrikePE;
    int startLives = 10;
    int headDamage = 10;
    int chestDamage = 5;
    int legDamage = 3;
    int XpPoints = 10;
    float freezeDamage = 1.0f;  // lives per second while frozen
    float runSpeed = 2.0f;      // units per second
    float walkSpeed = 1.0f;
    float attackingDistance = 0.0f;
    float legHitWaitTime = 1.0f;  // seconds standing after a leg hit
    float TowerHitValue = 5.0f;   // percent of the tower's full health per blow
    float burstSeconds = 0.0f;    // going between rests; 0: it never rests
    float restSeconds = 0.0f;     // standing between bursts
    float restBarDrop = 0.0f;     // how far the health bar comes down while it rests

    // --- state ---
    float lives = 0.0f;
    bool freeze = false;
    bool IsReachToTower = false;  // stopped for good at the tower, or held by a rock
    bool unfreezing = false;
    std::vector<colorRenderer> renderers;  // filled by the freeze area

    // The enemies on active objects, in the order they came into play (which is
    // the scene's order of their objects): for effects that look for enemies
    // among thousands of arrows and bodies.
    [[nodiscard]] static const std::vector<EnemyManager*>& inPlay();

    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void Update() override;
    void OnTriggerEnter(eng::Collider& other) override;
    // Taken again from a pool: the state of a fresh copy before its Start.
    void OnReuse() override;
    // Built ahead with its copies: a fallen body each, blood for two hits each
    // (it lies 1.5 s); the blast of a bomb trap is kept by the pool, not built ahead.
    void spawnsAhead(int copies, std::vector<std::pair<std::string, int>>& out) const override;
    // What a contact with the object `other` does, by its name.
    void onContact(eng::GameObject& other);

    // Chest hit.
    void hit();
    // Leg and head hits: the caller runs the returned sequence, which belongs to it.
    [[nodiscard]] eng::Sequence legHit();
    [[nodiscard]] eng::Sequence headShot(eng::GameObject* arrow);
    // Kills outright.
    void hit(bool isThreeArrow);
    // Books the kill once and removes the enemy at the end of the frame (back to
    // its pool, if it came from one).
    void die(bool IsFire, bool IsDieAtTower);
    void updateHealthBar();
    void SetIdealState();
    void HitByFireArrow();
    void DieByFire();
    void HitByStrike();
    void DieByStrike();
    void unfreeze();
    // 1 s later the enemy is no longer frozen (its colours may still be thawing).
    [[nodiscard]] eng::Sequence stopFreeze();
    // Loses one life a second while the battle is played, then dies at the tower.
    [[nodiscard]] eng::Sequence IeDamageHealth();

    // The speed it goes at now: 0 while it rests between bursts.
    [[nodiscard]] float currentSpeed() const { return resting_ ? 0.0f : currentSpeed_; }
    [[nodiscard]] bool resting() const { return resting_; }
    [[nodiscard]] int totalArrow() const { return TotalArrow; }
    [[nodiscard]] bool dead() const { return dead_; }
    // Which life of a pooled copy this is (0 for the first): what waits across
    // a death checks that the enemy it waited on is still the one in play.
    [[nodiscard]] int life() const { return life_; }
    [[nodiscard]] eng::Animator* animator() const;
    [[nodiscard]] const eng::Ref<eng::GameObject>& newRagdoll() const { return newRagdoll_; }

private:
    bool heldByRock_ = false;  // stopped by a rock, which released no enemy
    eng::Sequence IeHitTower();
    eng::Sequence IeHitTrapRock();
    void findAnimator();
    void setBool(const char* name, bool on) const;
    [[nodiscard]] bool getBool(const char* name) const;
    [[nodiscard]] float playbackSpeed() const;
    void setPlaybackSpeed(float speed) const;
    // The controller is in the stagger state "Leg hit" on layer 0.
    [[nodiscard]] bool inStagger() const;
    void thawStep();
    // Advances the bursts' clock by `dt`, turning from going to resting and back.
    void burstStep(float dt);
    // Eases the health bar toward its height for the present rest or burst.
    void barStep(float dt);
    void leaveRagdoll(bool IsFire);
    void leaveIce();

    glm::vec3 towerPosition{0.0f};
    float currentSpeed_ = 0.0f;
    float unfreezePercentage = 0.0f;
    eng::Ref<eng::Animator> animator_;
    eng::Ref<eng::GameObject> newRagdoll_;
    int TotalArrow = 0;
    float burstClock_ = 0.0f;  // seconds into the present burst or rest
    bool resting_ = false;
    float barDrop_ = 0.0f;  // how far the health bar is below its height on the template
    bool dead_ = false;
    int life_ = 0;
};

}  // namespace game
