// The battle panel's coin counter through the real "Game" scene: a kill's coin
// flies into it and it counts up, while the coins to spend stay the profile's.

#include <gtest/gtest.h>

#include "BattleFixture.h"
#include "game/battle/HitFeedback.h"

using namespace battletest;

namespace {
std::string coins(Battle& b) { return b.ui().tCoins->text(); }
bool coinFlying(Battle& b) { return b.scene().find("HitPops/CoinFlight") != nullptr; }
}  // namespace

TEST(CoinCounter, AKillsCoinFliesInAndTheCounterCountsItUpOnTheBattlePanelOnly) {
    Battle b;
    b.singleKindLevel("Enemy_Grunt", 5);
    b.begin();
    b.run(0.5f);
    ASSERT_EQ(coins(b), "100");
    b.ui().SetEnemyText(4, true, 10);
    b.ui().SetEnemyText(3, true, 10);
    EXPECT_TRUE(coinFlying(b));
    b.run(game::HitFeedback::kCoinFlightSeconds * 0.5f);
    EXPECT_EQ(coins(b), "100") << "not before the coins land";
    ASSERT_TRUE(b.runUntil([&] { return coins(b) != "100"; }, 1.0f));
    EXPECT_NE(coins(b), "160") << "counted up over frames, not in one jump";
    ASSERT_TRUE(b.runUntil([&] { return coins(b) == "160"; }, 1.0f));
    b.run(0.5f);
    EXPECT_EQ(coins(b), "160") << "and no further";
    EXPECT_FALSE(coinFlying(b));
    EXPECT_EQ(b.gm().playerData.Coins, 100) << "the purse is the results' to pay";

    // A dialog shows what can be spent, and the battle panel the purse again after it.
    b.ui().OpenArrowScreen(0);
    EXPECT_EQ(coins(b), "100");
    b.ui().BtnBackRefillThisArrow();
    EXPECT_EQ(coins(b), "160");
}
