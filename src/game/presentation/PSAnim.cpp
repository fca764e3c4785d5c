/*
 * Steers live particles by writing their positions directly. Each Update turns the screen
 * element's centre into a world point, converts it to the particles' own space if needed, and
 * moves each particle straight toward it by at most one step.
 */
#include "game/presentation/PSAnim.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "game/presentation/MainCamera.h"

namespace game {

void PSAnim::Start() { ps = gameObject().getComponent<eng::ParticleSystem>(); }

bool PSAnim::targetPoint(glm::vec3& world) const {
    const eng::ui::RectTransform* rect = target.get();
    const eng::Camera* camera = mainCameraOf(*this);
    if (!rect || !camera) return false;
    const glm::vec2 pixel = rect->screenRect().center();
    // A pixel alone only fixes a ray from the camera; the object's own depth picks the point on
    // it.
    const float depth = camera->worldToScreenPoint(transform().position()).z;
    world = camera->screenToWorldPoint({pixel.x, pixel.y, depth});
    return true;
}

void PSAnim::Update() {
    eng::ParticleSystem* system = ps.get();
    glm::vec3 goal;
    if (!system || !targetPoint(goal)) return;
    // Particles simulated in the object's own space are moved in that space.
    if (system->settings.space == eng::SimulationSpace::Local) goal = transform().inverseTransformPoint(goal);
    const float step = speed * eng::Time::deltaTime;
    std::span<eng::Particle> particles = system->particles();
    numParticlesAlive = static_cast<int>(particles.size());
    for (eng::Particle& p : particles) {
        const glm::vec3 toGoal = goal - p.position;
        // At speed 5 and a frame of 0.02 s the step is 0.1, so a particle 0.25 away goes to 0.15,
        // then 0.05, then onto the goal. A particle already there takes the first branch even at
        // step 0, which avoids dividing by a zero distance.
        const float distance = glm::length(toGoal);
        // Never past the target: the last step lands on it.
        p.position = distance <= step ? goal : p.position + toGoal * (step / distance);
    }
}

}  // namespace game
