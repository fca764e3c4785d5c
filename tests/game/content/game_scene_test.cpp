// The field of the "Game" scene seen from the archer: he turns only to the path
// in play and aims up and down, so each path and its camera must lie on his
// vertical plane of fire.
#include "game/battle/LinesOfFire.h"
#include "game/presentation/KillCamera.h"

namespace battletest {
namespace {

TEST_F(LinesOfFire, EachPathRunsDownTheArchersPlaneOfFireFromSpawnToApproach) {
    auto& gm = battle.gm();
    for (int path = 0; path < 3; ++path) {
        SCOPED_TRACE(path);
        turnTo(path);
        const glm::vec3 spawn = gm.SpawnPoint[path]->position();
        const glm::vec3 approach = gm.EnemyTargetTrans[path]->position();
        // The shot leaves down the path, away from the tower.
        EXPECT_GT(glm::dot(flat(archer().launchVelocity()), flat(spawn - approach)), 0.9999f);
        for (const float t : {0.0f, 0.1f, 0.25f, 0.5f, 0.75f, 1.0f}) {
            SCOPED_TRACE(t);
            const glm::vec3 p = glm::mix(approach, spawn, t);
            EXPECT_LT(offPlane(p), kBodyPart);
            EXPECT_GT(inFront(p), 10.0f);
        }
    }
}

TEST_F(LinesOfFire, EachCameraStationLooksDownItsPathOverTheHerosShoulder) {
    auto& gm = battle.gm();
    for (int path = 0; path < 3; ++path) {
        SCOPED_TRACE(path);
        turnTo(path);
        const eng::Transform& station = *gm.MainCameraTrans[path];
        const glm::vec3 ahead = flat(archer().launchVelocity());
        EXPECT_GT(glm::dot(flat(station.forward()), ahead), 0.9999f);
        const glm::vec3 hero = archer().transform().position();
        EXPECT_LT(glm::dot(station.position() - hero, ahead), -1.0f) << "behind the hero";
        EXPECT_GT(station.position().y, hero.y) << "above him";
        // The middle of the path is in the middle of the picture, left to right.
        const glm::vec3 mid = glm::mix(gm.EnemyTargetTrans[path]->position(), gm.SpawnPoint[path]->position(), 0.5f);
        EXPECT_GT(glm::dot(flat(mid - station.position()), ahead), 0.99f);
    }
}

// The scene hands its kill camera the arrow of the archer's last shot once
// the day is won, and nothing before.
TEST_F(LinesOfFire, TheKillCameraIsToldTheArrowOfTheWinningShot) {
    eng::GameObject* camera = battle.scene().find("Main Camera");
    ASSERT_NE(camera, nullptr);
    auto* kill = camera->getComponent<game::KillCamera>();
    ASSERT_NE(kill, nullptr);
    ASSERT_TRUE(kill->lastKillArrow);
    shoot();
    ASSERT_TRUE(archer().lastArrow());
    EXPECT_EQ(kill->lastKillArrow(), nullptr) << "the battle goes on";
    ASSERT_TRUE(battle.runUntil([&] { return battle.alive() > 0; }, 5.0f));
    while (!battle.gm().battleEnded() && battle.alive() > 0) {
        for (auto* e : battle.enemies()) e->die(false, false);
        for (auto* bomber : battle.bombers()) bomber->onContact(*archer().lastArrow());
        ASSERT_TRUE(battle.runUntil([&] { return battle.gm().battleEnded() || battle.alive() > 0; }, 5.0f));
    }
    ASSERT_TRUE(battle.gm().battleEnded());
    ASSERT_TRUE(archer().lastArrow());
    EXPECT_EQ(kill->lastKillArrow(), &archer().lastArrow()->transform());
}

}  // namespace
}  // namespace battletest
