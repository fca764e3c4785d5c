#pragma once
// SkullMenBomb: the bomber, an enemy that flies low and straight to the tower.
// It has no lives: any arrow that touches it kills it, and at the tower it
// blows up, taking 0.3 of the tower's full health. Either way it is booked as a
// kill that releases the next enemy. In a challenge it flies to the challenge's
// tower, its shot is booked with the challenge director, and its arrival loses
// the challenge.
#include <string>

#include <glm/glm.hpp>

#include "engine/core/Behaviour.h"

namespace game {

class SkullMenBomb final : public eng::Behaviour {
public:
    // The height the bomber flies at, and the tower health one blast takes.
    static constexpr float kFlightHeight = 0.7f;
    static constexpr float kTowerBlast = 0.3f;
    static constexpr int kShotExperience = 10;

    // --- template settings ---
    std::string Ragdoll;    // the body left when it is shot
    float currentSpeed = 3.0f;
    std::string Explosion;  // the blast, shot or at the tower

    void Start() override;
    void Update() override;
    void OnTriggerEnter(eng::Collider& other) override;
    // What a contact with the object `other` does: an arrow or the tower end it.
    void onContact(eng::GameObject& other);

    [[nodiscard]] bool done() const { return done_; }

private:
    void blast();

    glm::vec3 towerPosition{0.0f};
    bool done_ = false;  // shot or blown up; its removal is pending
};

}  // namespace game
