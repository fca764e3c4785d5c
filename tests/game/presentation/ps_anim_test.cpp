// Homing particles (PSAnim) on a bare scene, headless.
#include <gtest/gtest.h>

#include "VisualScene.h"
#include "engine/render/ParticleSystem.h"
#include "game/presentation/PSAnim.h"

using namespace eng;
using namespace game;
using namespace visualtest;

// Places two particles by hand, one on the goal and one ten units away, and follows their distance
// to the point that PSAnim derives from a screen element.
TEST_F(VisualScene, HomingParticlesCloseInAtTheirSpeedAndStopOnTheTarget) {
    Camera& cam = camera({0, 0, -10}, {0, 0, 0});
    GameObject& fx = scene.createObject("Coins");
    ParticleSettings settings;
    // With no emission, no start speed and a lifetime longer than the test, the two particles
    // emitted below stay alive and move only through PSAnim.
    settings.emissionRate = 0.0f;
    settings.startLifetime = {100.0f, 100.0f};
    settings.startSpeed = {0.0f, 0.0f};
    settings.space = SimulationSpace::World;
    auto& ps = fx.addComponent<ParticleSystem>(settings);
    auto& anim = fx.addComponent<PSAnim>();
    anim.target = &screenTarget(scene, {640, 360});  // the middle of the screen: the world origin at depth 10
    anim.speed = 5.0f;
    engine.frame(kFrame);

    glm::vec3 goal;
    ASSERT_TRUE(anim.targetPoint(goal));
    EXPECT_NEAR(glm::length(goal - glm::vec3(0, 0, 0)), 0.0f, 0.05f) << cam.worldToScreenPoint(goal).x;

    ps.emit(2);
    // The span gives write access to the system's own particles, so the positions set here are the
    // ones simulated.
    std::span<Particle> live = ps.particles();
    ASSERT_EQ(live.size(), 2u);
    live[0].position = goal;                      // already there: stays
    live[1].position = goal + glm::vec3(10, 0, 0);  // ten units off: two seconds at speed 5
    run(1.0f);
    EXPECT_NEAR(glm::distance(ps.particles()[0].position, goal), 0.0f, 1e-4f);
    EXPECT_NEAR(glm::distance(ps.particles()[1].position, goal), 5.0f, 0.1f);
    // 1.0 + 1.05 s leaves 0.05 s beyond the 10 / 5 = 2 s the flight needs.
    run(1.05f);
    EXPECT_NEAR(glm::distance(ps.particles()[1].position, goal), 0.0f, 1e-4f) << "arrives without overshooting";
    run(0.5f);
    EXPECT_NEAR(glm::distance(ps.particles()[1].position, goal), 0.0f, 1e-4f);
}
