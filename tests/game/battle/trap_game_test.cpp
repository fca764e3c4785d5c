// The trap bar, its cool-down and laying traps before the battle, through the
// real "Game" scene.

#include <gtest/gtest.h>

#include "ScreensFixture.h"

using namespace screenstest;

TEST(TrapBar, OneTrapPerCoolDownAndTheOverlayFillsLinearly) {
    Battle b;
    b.singleKindLevel("Enemy_Grunt", 5);
    b.begin();  // no traps to lay: the battle starts at once
    b.gm().playerData.weapon.Traps[0] = 3;
    b.gm().playerData.ExperienceLevel = 1;
    b.ui().SetTrapOnUI();
    ASSERT_TRUE(b.shows("TrapGame0"));
    const auto spikes = [&] {
        int n = 0;
        for (auto* root : b.scene().roots()) n += root->name() == "Trap_Spike" && !root->destroyPending();
        return n;
    };
    const int before = spikes();

    tap(b, "TrapGame0");
    tap(b, "TrapGame0");
    EXPECT_EQ(trap(b, 0).CurrentTrap, 2) << "the second tap falls in the cool-down";
    EXPECT_EQ(b.gm().playerData.weapon.Traps[0], 2);
    EXPECT_EQ(text(b, "TrapGame0/tCurrentTrap"), "2");
    EXPECT_EQ(spikes(), before + 1);
    EXPECT_FALSE(trap(b, 0).IsCanTap);

    const float startFill = trap(b, 0).Select->fillAmount();
    b.run(2.5f - 2 * kFrame);
    EXPECT_NEAR(trap(b, 0).Select->fillAmount(), 0.5f, 0.02f);
    EXPECT_LT(startFill, 0.02f);
    b.run(2.6f);
    EXPECT_TRUE(trap(b, 0).IsCanTap);
    EXPECT_EQ(trap(b, 0).Select->fillAmount(), 0.0f);
    tap(b, "TrapGame0");
    EXPECT_EQ(trap(b, 0).CurrentTrap, 1);
}

TEST(TrapLaying, TakingBackIsBoundByWhatWasLaid) {
    Battle b;
    b.singleKindLevel("Enemy_Grunt", 5);
    b.gm().playerData.ExperienceLevel = 3;
    b.gm().playerData.weapon.Traps = {0, 1, 0};
    b.gm().playerData.Coins = 300;
    b.begin();
    ASSERT_TRUE(b.shows("BeforeGameScreen"));
    game::TrapGame& rock = trap(b, 1);

    tap(b, "TrapGame1");
    EXPECT_EQ(rock.CurrentTrap, 0);
    EXPECT_EQ(b.gm().playerData.weapon.Traps[1], 0);
    EXPECT_TRUE(b.shows("TrapGame1/Lock"));
    tap(b, "BeforeGameScreen/RemoveTrapBtn");
    EXPECT_EQ(rock.CurrentTrap, 1);
    EXPECT_EQ(b.gm().playerData.weapon.Traps[1], 1);
    EXPECT_TRUE(b.shows("TrapGame1/Unlock"));
    EXPECT_FALSE(rock.SelectTrap(false)) << "no more comes back than was laid";
    EXPECT_EQ(rock.CurrentTrap, 1);

    // Lay it again, buy one more in the shop on the other path: the laid one
    // can still be taken back.
    tap(b, "TrapGame1");
    tap(b, "BeforeGameScreen/BtnNextPath");
    tap(b, "TrapGame1");
    ASSERT_TRUE(b.shows("TrapGameStore"));
    tap(b, "TrapGameStore/card/BtnAddTrap");
    tap(b, "TrapGameStore/card/BtnClose");
    ASSERT_EQ(rock.CurrentTrap, 1);
    tap(b, "BeforeGameScreen/BtnNextPath");
    tap(b, "BeforeGameScreen/RemoveTrapBtn");
    EXPECT_EQ(rock.CurrentTrap, 2);
    EXPECT_EQ(b.gm().playerData.weapon.Traps[1], 2) << "the bought and the laid trap are both held";
}
