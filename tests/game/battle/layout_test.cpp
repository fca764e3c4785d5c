// The field of the "Game" scene seen from the archer: he turns only to the path
// in play and aims up and down, so each path, its attack spots and its camera
// must lie on his vertical plane of fire.
#include <cmath>

#include "game/archer/ArcherKit.h"

namespace battletest {
namespace {

// Half the width of an enemy's smallest body part: an enemy this far off the
// plane of fire can still be hit.
constexpr float kBodyPart = 0.25f;

glm::vec3 flat(glm::vec3 v) {
    v.y = 0.0f;
    return glm::normalize(v);
}

class LinesOfFire : public archertest::BattleUnderWay {
protected:
    // Turns the archer to `path` and lets his aim follow.
    void turnTo(int path) {
        battle.gm().CurrentSP = path;
        archer().SetPlayerAngle();
        frames(2);
    }
    // How far `p` lies off the archer's vertical plane of fire, and how far ahead of him.
    [[nodiscard]] float offPlane(const glm::vec3& p) {
        const glm::vec3 ahead = flat(archer().launchVelocity());
        const glm::vec3 across{ahead.z, 0.0f, -ahead.x};
        return std::abs(glm::dot(p - archer().launchPoint(), across));
    }
    [[nodiscard]] float inFront(const glm::vec3& p) {
        return glm::dot(p - archer().launchPoint(), flat(archer().launchVelocity()));
    }
};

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

TEST_F(LinesOfFire, TheAttackSpotsFollowThePathInPlayOneBehindTheOther) {
    auto& gm = battle.gm();
    eng::GameObject& stand = battle.scene().createObject("stand");
    // Path 0 last: the spots are laid out there and must come back.
    for (const int path : {1, 2, 0}) {
        SCOPED_TRACE(path);
        turnTo(path);
        gm.SetEnemyTowerPos(stand);
        const glm::vec3 first = gm.EnemyTowerPos1->position();
        const glm::vec3 later = gm.EnemyTowerPos2->position();
        EXPECT_LT(offPlane(first), kBodyPart);
        EXPECT_LT(offPlane(later), kBodyPart);
        const glm::vec3 approach = gm.EnemyTargetTrans[path]->position();
        EXPECT_LT(glm::distance(first, approach), 2.0f) << "at the gate";
        EXPECT_GT(inFront(later), inFront(first) + 0.5f) << "the later ones stand behind the first";
        EXPECT_NEAR(first.y, approach.y, 1e-4f) << "on the ground";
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

}  // namespace
}  // namespace battletest
