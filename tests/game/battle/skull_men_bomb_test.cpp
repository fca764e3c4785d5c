// The bomber in the real "Game" scene.

#include <gtest/gtest.h>

#include "EnemyKit.h"
#include "game/battle/BattleTags.h"

using namespace battletest;

TEST(Bomber, AShotBomberAndABomberAtTheTowerAreBothKills) {
    for (bool shot : {true, false}) {
        Battle b;
        b.singleKindLevel("Bomber", 3);
        b.begin();
        b.run(2.05f);
        ASSERT_EQ(b.bombers().size(), 1u);
        auto* bomber = b.bombers()[0];
        if (shot) {
            auto& arrow = b.scene().createObject("Arrow_Normal");
            arrow.setTag(game::kArrowTag);
            bomber->onContact(arrow);
            EXPECT_EQ(b.ui().EarnedXPPoints, 10);
            EXPECT_EQ(b.towerHealth(), 1.0f);
        } else {
            ASSERT_TRUE(b.runUntil([&] { return b.gm().totalEnemy() == 2; }, 60.0f)) << "flies into the tower";
            EXPECT_NEAR(b.towerHealth(), 0.7f, 1e-5f);
            EXPECT_EQ(b.ui().EarnedXPPoints, 0);
        }
        EXPECT_EQ(b.ui().EarnCoins, game::GameUI::kCoinsPerKill);
        EXPECT_EQ(b.gm().enemyNo(), 2) << "either ending releases the next enemy";
        b.run(0.05f);
        EXPECT_NE(b.inPlay("Fx_Explosion"), nullptr);
    }
}

TEST(Bomber, StandsStillOnceTheBattleIsOver) {
    for (const bool won : {false, true}) {
        SCOPED_TRACE(won);
        Released r("Bomber", 3);
        const eng::Ref<game::SkullMenBomb> bomber = r.b.bombers().at(0);
        r.b.run(0.5f);
        r.b.gm().GameComplete(won);
        r.b.engine().frame(kFrame);
        ASSERT_TRUE(bomber);
        const glm::vec3 at = bomber->transform().position();
        r.b.run(2.0f);
        ASSERT_TRUE(bomber) << "the bomber reached the tower after the end";
        EXPECT_EQ(bomber->transform().position(), at);
    }
}
