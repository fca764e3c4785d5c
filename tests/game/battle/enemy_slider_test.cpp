// The distance markers of the real "Game" scene.

#include <gtest/gtest.h>

#include "EnemyKit.h"
#include "engine/ui/Button.h"
#include "game/battle/EnemySlider.h"

using namespace battletest;
using game::EnemyManager;

// Follows the map markers through a battle of three grunts. A marker's handle is hidden until an
// enemy is released on its path; the slider then starts at 1, falls as the enemy walks and jumps
// back up for the next one. When the path switches, the handle hides and the other path's marker
// takes over.
TEST(Marker, FollowsTheReleasedEnemyAsAFractionOfItsStartingDistance) {
    Battle b;
    b.singleKindLevel("Enemy_Grunt", 3);  // the second kill switches paths
    b.begin();
    auto* marker = b.ui().EnemyOnMap[b.gm().firstSP()].get();
    auto* slider = marker->gameObject().getComponent<eng::ui::Slider>();
    EXPECT_FALSE(marker->HandleImage->gameObject().activeSelf()) << "no handle before the first release";
    ASSERT_TRUE(b.runUntil([&] { return b.gm().enemyNo() == 1; }, 2.1f));
    EXPECT_TRUE(marker->HandleImage->gameObject().activeSelf());
    EXPECT_FLOAT_EQ(slider->value(), 1.0f);
    EnemyManager& e = *b.enemies()[0];
    const glm::vec3 tower = b.gm().EnemyTargetTrans[b.gm().firstSP()]->position();
    const float start = glm::distance(b.gm().SpawnPoint[b.gm().firstSP()]->position(), tower);
    b.run(3.0f);
    // The value is the distance left divided by the distance from spawn point to target: 30 of 40
    // units would read 0.75.
    EXPECT_NEAR(slider->value(), glm::distance(e.transform().position(), tower) / start, 0.01f);
    EXPECT_LT(slider->value(), 0.95f);
    const float walked = slider->value();
    e.die(false, false);
    b.run(0.1f);
    EXPECT_TRUE(marker->HandleImage->gameObject().activeSelf());
    EXPECT_GT(slider->value(), walked) << "the next enemy of the path starts again near 1";

    // The kill that switches paths releases no one here: the handle goes with the enemy.
    b.enemies()[0]->die(false, false);
    // Neither handle shows yet, as the third enemy comes about 1 s after the switch.
    b.run(0.1f);
    EXPECT_FALSE(marker->HandleImage->gameObject().activeSelf());
    auto* other = b.ui().EnemyOnMap[b.gm().secondSP()].get();
    EXPECT_FALSE(other->HandleImage->gameObject().activeSelf());
    b.run(1.0f);
    EXPECT_TRUE(other->HandleImage->gameObject().activeSelf()) << "the second path's marker takes the next one";
}
