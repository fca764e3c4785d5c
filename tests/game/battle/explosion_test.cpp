// The explosion in the real "Game" scene, among enemies standing still.
#include "ArcherKit.h"
#include "game/battle/Explosion.h"
#include "game/content/Effects.h"
#include "game/content/TemplateNames.h"

namespace archertest {
namespace {

namespace templates = game::templates;
using game::EnemyManager;

using Arrows = StillField;

TEST_F(Arrows, AnExplosionKillsOnceUpToItsRangeAndGrowsForAMoment) {
    const glm::vec3 at = spot(3);
    // The two enemies bracket the limit: one stands exactly at the kill range, the other a
    // hundredth beyond it on another axis. A strict comparison in the explosion would spare the
    // first, and a looser one would kill the second.
    const eng::Ref<EnemyManager> edge = enemyAt(kBrute, at + glm::vec3(game::content::kExplosionKillRange, 0, 0));
    const eng::Ref<EnemyManager> beyond =
        enemyAt(kBrute, at + glm::vec3(0, 0, game::content::kExplosionKillRange + 0.01f));
    const eng::Ref<EnemyManager> spent = enemyAt(kBrute, at + glm::vec3(-1, 0, 0));
    spent->lives = 0.0f;
    eng::GameObject* blast = battle.scene().instantiate(game::content::fx::Explosion, at, glm::quat(1, 0, 0, 0));
    ASSERT_NE(blast, nullptr);
    auto* sphere = blast->getComponent<eng::SphereCollider>();
    const float startRadius = sphere->radius();
    frame();
    EXPECT_TRUE(killed(edge)) << "at exactly the kill range";
    EXPECT_FALSE(killed(beyond));
    EXPECT_FALSE(killed(spent)) << "an enemy without lives is not killed again";
    battle.run(0.1f);
    EXPECT_TRUE(sphere->enabled());
    // The sphere grows by three kill ranges a second, so 0.1 s adds about 0.3 of a range; the 0.2
    // taken off leaves room for frame steps.
    EXPECT_GT(sphere->radius(), startRadius + 0.1f * game::content::kExplosionKillRange * 3.0f - 0.2f);
    battle.run(0.1f);
    EXPECT_FALSE(sphere->enabled());
    const float grown = sphere->radius();
    // Growth of 0.45 ranges at that rate means 0.15 s of growing. The tolerance of 0.1 ranges is
    // about 0.033 s either way.
    EXPECT_NEAR(grown - startRadius, 0.45f * game::content::kExplosionKillRange, 0.1f * game::content::kExplosionKillRange);
    frames(5);
    EXPECT_EQ(sphere->radius(), grown) << "a disabled sphere grew on";
}

}  // namespace
}  // namespace archertest
