// The battle's trap shop through the real "Game" scene.

#include <gtest/gtest.h>

#include "ScreensFixture.h"
#include "game/battle/TrapGameStore.h"

using namespace screenstest;

TEST(TrapShop, AnEmptyKindOpensTheShopWhichSellsForCoins) {
    Battle b;
    b.singleKindLevel("Enemy_Grunt", 5);
    b.gm().playerData.ExperienceLevel = 1;
    b.gm().playerData.Coins = 150;  // spikes cost 60
    b.begin();
    ASSERT_TRUE(b.shows("TrapGame0/Lock"));

    tap(b, "TrapGame0");
    EXPECT_TRUE(b.shows("TrapGameStore"));
    EXPECT_EQ(eng::Time::timeScale, 0.0f);
    EXPECT_EQ(text(b, "TrapGameStore/card/tCurrentTrap"), "0");
    EXPECT_EQ(text(b, "TrapGameStore/card/tCoin"), "60");
    EXPECT_EQ(b.ui().CoinBase->parent(), &b.scene().find("TrapGameStore")->transform());
    EXPECT_EQ(trap(b, 0).CurrentTrap, 0) << "using an empty kind changes no count";

    tap(b, "TrapGameStore/card/BtnAddTrap");
    tap(b, "TrapGameStore/card/BtnAddTrap");
    tap(b, "TrapGameStore/card/BtnAddTrap");  // 30 coins left: ignored
    EXPECT_EQ(b.gm().playerData.Coins, 30);
    EXPECT_EQ(b.gm().playerData.weapon.Traps[0], 2);
    EXPECT_EQ(text(b, "TrapGameStore/card/tCurrentTrap"), "2");
    EXPECT_EQ(b.ui().tCoins->text(), "30");

    tap(b, "TrapGameStore/card/BtnClose");
    EXPECT_FALSE(b.shows("TrapGameStore"));
    EXPECT_EQ(eng::Time::timeScale, 1.0f);
    EXPECT_EQ(text(b, "TrapGame0/tCurrentTrap"), "2");
    EXPECT_TRUE(b.shows("TrapGame0/Unlock"));
    EXPECT_FALSE(b.shows("TrapGame0/Lock"));
    EXPECT_TRUE(b.shows("GamePlayScreen/CoinBase"));
}
