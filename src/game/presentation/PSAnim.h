#pragma once
// PSAnim: the live particles of its object's particle system home in on a
// screen element (the coins of a battle's results fly into the coin counter).
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/RectTransform.h"

namespace game {

class PSAnim final : public eng::Behaviour {
public:
    // --- template settings ---
    eng::Ref<eng::ui::RectTransform> target;  // where the particles go, on screen
    float speed = 5.0f;                       // world units per game second

    void Start() override;
    void Update() override;

    // The world point the particles head for: the target's centre on screen,
    // at the particle system's depth before the main camera. False without a
    // target or a camera.
    [[nodiscard]] bool targetPoint(glm::vec3& world) const;

private:
    eng::Ref<eng::ParticleSystem> ps;
    int numParticlesAlive = 0;
};

}  // namespace game
