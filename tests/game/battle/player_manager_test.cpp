// The archer in the real "Game" scene, driven through the runtime's input.
#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/render/LineRenderer.h"
#include "game/battle/ArcherKit.h"
#include "engine/ui/RectTransform.h"
#include "game/challenge/ChallengeManager.h"
#include "game/menu/MenuManager.h"
#include "support/AudioTestKit.h"

namespace archertest {
namespace {

using ArcherDraw = BattleUnderWay;

TEST_F(ArcherDraw, TheDragBendsTheBowWithinItsClampsAndAimsTheShot) {
    const struct {
        float dy;    // pixels, up is positive
        float bend;  // degrees
    } cases[] = {{250, 40}, {-150, -20}, {100, 20}, {-50, -10}, {0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dy);
        press();
        move(field() + glm::vec2(0, c.dy));
        EXPECT_NEAR(archer().zRotation, c.bend, 1e-4f);
        // Held for a while: the bend is laid afresh each frame, never piled up,
        // and the shot rises by minus the bend (the aim pointer reads last
        // frame's spine).
        frames(5);
        EXPECT_NEAR(archer().zRotation, c.bend, 1e-4f);
        const glm::vec3 v = archer().launchVelocity();
        EXPECT_NEAR(glm::length(v), archer().shootingForce, 1e-3f);
        EXPECT_NEAR(glm::degrees(std::asin(v.y / glm::length(v))), -c.bend, 0.5f);
        release(field() + glm::vec2(0, c.dy));
        rest();
    }
}

TEST_F(ArcherDraw, AReleasedBendRelaxesOneDegreeAFrameAndStopsBelowOne) {
    press();
    move(field() + glm::vec2(0, 37.5f));
    ASSERT_NEAR(archer().zRotation, 7.5f, 1e-4f);
    release(field() + glm::vec2(0, 37.5f));
    std::vector<float> seen{archer().zRotation};
    for (int i = 0; i < 8; ++i) {
        frame();
        seen.push_back(archer().zRotation);
    }
    const float expected[] = {6.5f, 5.5f, 4.5f, 3.5f, 2.5f, 1.5f, 0.5f, 0.5f, 0.5f};
    for (std::size_t i = 0; i < seen.size(); ++i) EXPECT_NEAR(seen[i], expected[i], 1e-4f) << "frame " << i;
}

TEST_F(ArcherDraw, AHeldDrawShowsTheLineAndSetsAimingUntilTheRelease) {
    press();
    move(field() + glm::vec2(0, 40));
    frames(2);  // the resting arrow has moved with the bend
    auto& line = *archer().lineRenderer;
    EXPECT_TRUE(heroAnimator().getBool("Aiming"));
    EXPECT_TRUE(bowAnimator().getBool("Aiming"));
    ASSERT_GT(archer().predictionLineSteps, 1);
    EXPECT_EQ(line.positionCount(), archer().predictionLineSteps);
    // The line starts 0.3 behind the resting arrow, along its own x axis.
    const eng::Transform& rest = archer().idleArrow->transform();
    const glm::vec3 start = rest.position() - rest.right() * 0.3f;
    EXPECT_LT(glm::distance(line.position(0), start), 0.05f);
    EXPECT_EQ(line.endColor().w, 0.0f) << "the line fades out toward its far end";

    release(field() + glm::vec2(0, 40));
    EXPECT_EQ(line.positionCount(), 0);
    EXPECT_EQ(archer().predictionLineSteps, 0);
    EXPECT_FALSE(heroAnimator().getBool("Aiming"));
    EXPECT_FALSE(bowAnimator().getBool("Aiming"));
    EXPECT_EQ(arrows(), 1);
    frames(2);
    EXPECT_EQ(heroAnimator().currentStateName(0), game::PlayerManager::kReloadingState)
        << "the hero reloads after a shot";
}

TEST_F(ArcherDraw, TheLineIsAStepPerUnitOfSpeedAndEndsWithinATenthOfACollider) {
    auto& physics = battle.scene().system<eng::PhysicsWorld>();
    const glm::vec3 sky{0.0f, 60.0f, 0.0f};
    auto& a = archer();
    // Open air: 55 points, the first segment one unit long, each step
    // advancing with the velocity already changed by gravity.
    a.ShowArrowPrediction(sky, {0, 0, 10}, {0, -10, 0});
    ASSERT_EQ(a.predictionLineSteps, 55);
    ASSERT_EQ(a.lineRenderer->positionCount(), 55);
    EXPECT_NEAR(a.lineRenderer->position(1).z - sky.z, 1.0f, 1e-5f);
    EXPECT_NEAR(a.lineRenderer->position(1).y - sky.y, -0.1f, 1e-5f);  // -g dt^2 with dt = 0.1
    EXPECT_NEAR(a.lineRenderer->position(2).y - sky.y, -0.3f, 1e-4f);

    // A start inside a collider: the line is that one point.
    a.ShowArrowPrediction({0, -0.2f, 20}, {0, 0, 30}, physics.gravity());
    EXPECT_EQ(a.predictionLineSteps, 1);
    EXPECT_EQ(a.lineRenderer->positionCount(), 1);

    // A wall across a level shot: points at every whole unit; the probe of 0.1
    // catches a face 0.05 away from a point, not one 0.15 away. Trigger volumes
    // stop no arrow, so they end no line.
    const struct {
        float face;
        bool trigger;
        int points;
    } walls[] = {{5.05f, false, 6}, {5.15f, false, 7}, {5.05f, true, 55}};
    for (const auto& w : walls) {
        SCOPED_TRACE(w.face);
        eng::GameObject& wall = battle.scene().createObject("Wall");
        wall.transform().setPosition(sky + glm::vec3(0, 0, w.face + 0.5f));
        auto& box = wall.addComponent<eng::BoxCollider>();
        box.setSize({4, 4, 1});
        box.setTrigger(w.trigger);
        physics.syncTransforms();
        a.ShowArrowPrediction(sky, {0, 0, 10}, {0, 0, 0});
        EXPECT_EQ(a.predictionLineSteps, w.points);
        eng::Destroy(wall);
        frame();
    }
}

TEST_F(ArcherDraw, ASecondReleaseWithinTheCoolDownOnlyClearsAiming) {
    shoot();
    ASSERT_EQ(arrows(), 1);
    EXPECT_EQ(battle.gm().playerData.ArrowFire, 1) << "the shot is reported to the battle screens";
    battle.run(0.3f - 4 * kFrame);
    // Not reloading at the second release, so only the cool-down can refuse it.
    heroAnimator().play("Idle");
    press();
    move(field() + glm::vec2(0, 20));
    EXPECT_TRUE(heroAnimator().getBool("Aiming"));
    release(field() + glm::vec2(0, 20));
    EXPECT_EQ(arrows(), 1);
    EXPECT_EQ(battle.gm().playerData.ArrowFire, 1);
    EXPECT_FALSE(heroAnimator().getBool("Aiming"));
    EXPECT_FALSE(bowAnimator().getBool("Aiming"));
    EXPECT_FALSE(archer().canFire);
    // Half a second after the first shot the bow is free again.
    battle.run(0.25f);
    EXPECT_TRUE(archer().canFire);
    heroAnimator().play("Idle");
    shoot();
    EXPECT_EQ(arrows(), 2);
}

TEST_F(ArcherDraw, ThePauseHoldsTheCoolDown) {
    shoot();
    ASSERT_FALSE(archer().canFire);
    eng::Time::timeScale = 0.0f;
    battle.run(2.0f);
    EXPECT_FALSE(archer().canFire) << "the cool-down ran on while the game was paused";
    eng::Time::timeScale = 1.0f;
    battle.run(0.55f);
    EXPECT_TRUE(archer().canFire);
}

TEST_F(ArcherDraw, APressBegunOnAWidgetNeverAimsOrFires) {
    eng::GameObject* widget = battle.scene().find("GamePlayScreen/EnemyCounter");
    ASSERT_NE(widget, nullptr);
    const glm::vec2 on = eng::ui::screenBounds(eng::ui::placementOf(*widget)).center();
    press(on);
    EXPECT_FALSE(archer().IsTouchDown);
    move(field() + glm::vec2(0, 100));
    frame();
    EXPECT_EQ(archer().zRotation, 0.0f);
    EXPECT_FALSE(heroAnimator().getBool("Aiming"));
    release(field() + glm::vec2(0, 100));
    EXPECT_EQ(arrows(), 0);
}

TEST_F(ArcherDraw, InChallengeModeTheArcherFacesAndAimsDownPathZero) {
    auto& director = battle.scene().createObject("ChallengeManager").addComponent<game::ChallengeManager>();
    director.IsCanShoot = true;
    game::MenuManager::IsChallengeMode = true;
    battle.gm().CurrentSP = 2;
    auto& a = archer();
    a.SetPlayerAngle();
    frames(2);
    EXPECT_EQ(a.CurrentAngle, 0);
    const glm::vec3 facing = a.transform().forward();
    const glm::vec3 path0 = eng::quatFromEuler({0, a.PYangle[0], 0}) * glm::vec3(0, 0, 1);
    EXPECT_GT(glm::dot(facing, path0), 0.9999f);
    const glm::vec3 aim = a.arrowPointer->transform().right();
    const glm::vec3 aim0 = eng::quatFromEuler({0, a.Yangle[0], 0}) * glm::vec3(1, 0, 0);
    EXPECT_GT(glm::dot(aim, aim0), 0.9999f);
    // The shot is the challenge director's to count.
    const int battleShots = battle.gm().playerData.ArrowFire;
    shoot();
    EXPECT_EQ(director.arrowsFired(), 1);
    EXPECT_EQ(battle.gm().playerData.ArrowFire, battleShots);
    game::MenuManager::IsChallengeMode = false;
}

TEST_F(ArcherDraw, WithTheSoundOffDrawingAndShootingAreSilentButTheSame) {
    testsupport::LoopbackDevice device;
    for (const bool sound : {true, false}) {
        SCOPED_TRACE(sound);
        battle.gm().playerData.IsSound = sound;
        const int before = arrows();
        press();
        move(field() + glm::vec2(0, 20));
        EXPECT_EQ(archer().bowPullAudio->isPlaying(), sound);
        release(field() + glm::vec2(0, 20));
        EXPECT_EQ(archer().bowShootAudio->isPlaying(), sound);
        EXPECT_EQ(arrows(), before + 1);
        rest();
    }
}

}  // namespace
}  // namespace archertest
