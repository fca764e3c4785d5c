#pragma once
// Arrow: the behaviour of every arrow the archer launches.
//
// In flight the arrow points along its velocity. On its first contact with a
// solid collider (the physics world sweeps its path each step, so the first
// thing along that path is the one reported) it sticks there, finds the body
// part by the struck collider's name, asks the enemy for a leg, chest or head
// hit, plays the impact sound and sets off its kind's effect: a freeze area, a
// fire area, an explosion. A strike arrow that stays in the air for more than
// half a second calls down lightning on every enemy instead.
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace eng {
class AudioClip;
class AudioSource;
class RigidBody;
}  // namespace eng

namespace game {

class EnemyManager;

// The arrow behaviours. Not the order of arrow ids: the template at id 1
// explodes and the one at id 2 freezes.
enum class arrowTypes : int { Normal = 0, Freeze = 1, Explode = 2, Three = 3, Fire = 4, Strike = 5 };

class Arrow final : public eng::Behaviour {
public:
    // Flight seconds after which a strike arrow calls the lightning (strictly more).
    static constexpr float kStrikeSeconds = 0.5f;
    // Blood shows only where the forward ray meets an enemy closer than this.
    static constexpr float kBloodRayLength = 1.5f;
    // The child whose particles trail the arrow in flight.
    static constexpr const char* kTrailName = "effect";

    // --- template settings ---
    arrowTypes arrowType = arrowTypes::Normal;
    std::string freezeArea;  // template carrying a FreezeArea
    std::string explosion;   // template carrying an Explosion
    std::string FireArea;    // template with a trigger object named "Fire"
    std::shared_ptr<const eng::AudioClip> hit;
    std::shared_ptr<const eng::AudioClip> iceHit;
    std::vector<std::string> legColliderNames;
    std::vector<std::string> chestBoneNames;
    std::vector<std::string> headBoneNames;

    // --- state ---
    eng::Ref<eng::RigidBody> rigidbodyComponent;
    eng::Ref<eng::AudioSource> audioSource;
    bool flying = true;
    float startDistance = 0.0f;  // stuck in a leg: height relative to the enemy's leg point
    float stime = 0.0f;          // seconds a strike arrow has flown

    void Start() override;
    void Update() override;
    void OnTriggerEnter(eng::Collider& other) override;

    // The impact sound: the ice clip at pitch 1.5 on a frozen `enemy`, else the
    // hit clip at `pitch` and `volume`; silent when the player's sound is off.
    void playAudio(float pitch, float volume, EnemyManager* enemy);

    // Sends this arrow (stuck, or spent in the air) off again from `position` at
    // `velocity` as if it were a fresh copy: arrows can be kept in a pool.
    void launch(const glm::vec3& position, const glm::vec3& velocity);

    // A flying arrow sticks in `other`: every solid collider and every trigger of
    // an enemy (the bomber's body is one), but no other arrow, no freeze area and
    // no other trigger volume. The archer's prediction line stops by the same rule.
    [[nodiscard]] static bool stopsAt(eng::Collider& other);

    // Where the arrow stuck: the struck collider's object and the sound it made
    // (pitch, volume), for the bot's statistics and the tests.
    [[nodiscard]] const std::string& struckName() const { return struckName_; }

private:
    [[nodiscard]] bool ignores(eng::Collider& other) const;
    void stick(eng::Collider& other);
    void bleed();
    void strike();
    void removeSelf();

    std::string struckName_;
    bool removed_ = false;
    bool bleedPending_ = false;  // struck an enemy that is not frozen: look for blood
};

}  // namespace game
