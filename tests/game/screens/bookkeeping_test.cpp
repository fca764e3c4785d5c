// The battle's books through the real "Game" scene: shots and kills counted
// into the profile, the daily missions and the achievements; coins and
// experience into the purse; blows at the tower.
#include <gtest/gtest.h>

#include <climits>

#include "ScreensFixture.h"

using namespace screenstest;

TEST(Bookkeeping, ShotsAndKillsCountByKindAndByHero) {
    // Mirova (hero 1) has no counter of her own.
    const struct {
        int hero;
        // Two shots and one kill are made in each case, and they go to the counters of the hero in
        // play while the other hero's stay at zero.
        int oskunShots, tarselShots, oskunKills, tarselKills;
    } cases[] = {{0, 2, 0, 1, 0}, {1, 0, 0, 0, 0}, {2, 0, 2, 0, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE("hero " + std::to_string(c.hero));
        Battle b;
        b.singleKindLevel("Enemy_Grunt", 4);
        b.gm().playerData.CurrentPlayer = c.hero;
        // The explosion arrow unlocks at level 2; below that the tap on its widget could not
        // select it.
        b.gm().playerData.ExperienceLevel = 2;
        b.begin();
        tap(b, "ArrowGame1");
        // A special kind holds for a single shot: with no tap in between, the second shot goes to
        // the normal counter.
        b.ui().ArrowFire();  // an explosion arrow
        b.ui().ArrowFire();  // then a normal one
        // The call reports three enemies left, a kill, and 12 points of experience.
        b.ui().SetEnemyText(3, true, 12);

        const game::AchiementPData& a = b.ui().achievementData;
        EXPECT_EQ(a.ExplosionArrowFire, 1);
        EXPECT_EQ(a.NormalArrowFire, 1);
        EXPECT_EQ(a.OskunArrowFire, c.oskunShots);
        EXPECT_EQ(a.TarselArrowFire, c.tarselShots);
        EXPECT_EQ(a.KillEnemy, 1);
        EXPECT_EQ(a.OskunKillEnemy, c.oskunKills);
        EXPECT_EQ(a.TarselKillEnemy, c.tarselKills);
        EXPECT_EQ(b.ui().Mdata.ArrowShoot, 2);
        EXPECT_EQ(b.ui().Mdata.KillEnemies, 1);
        EXPECT_EQ(b.gm().playerData.ArrowFire, 2);
        EXPECT_EQ(b.ui().tLeftEnemy->text(), "3");
    }
}

TEST(Bookkeeping, EveryKindHasItsOwnShotCounter) {
    using Counter = int game::AchiementPData::*;
    // The position in this array is the arrow kind, so its order has to follow the kind numbers.
    const Counter counters[] = {&game::AchiementPData::NormalArrowFire, &game::AchiementPData::ExplosionArrowFire,
                                &game::AchiementPData::FrozenArrowFire, &game::AchiementPData::ThreeArrowFire,
                                &game::AchiementPData::FireArrowFire,   &game::AchiementPData::SparkArrowFire};
    Battle b;
    b.singleKindLevel("Enemy_Grunt", 4);
    b.begin();
    for (int kind = 0; kind < 6; ++kind) {
        // A copy from before the call lets all six counters be compared, so a shot booked under
        // two kinds would fail as well.
        const game::AchiementPData before = b.ui().achievementData;
        b.ui().SetAchievementArrowData(kind);
        for (int other = 0; other < 6; ++other)
            EXPECT_EQ(b.ui().achievementData.*counters[other], before.*counters[other] + (other == kind ? 1 : 0))
                << "kind " << kind << ", counter " << other;
    }
    const game::AchiementPData before = b.ui().achievementData;
    // Kinds run from 0 to 5, so 9 matches no counter; the hero's own counter goes up all the same.
    b.ui().SetAchievementArrowData(9);
    EXPECT_EQ(b.ui().achievementData.OskunArrowFire, before.OskunArrowFire + 1) << "an unknown kind still counts by hero";
    for (Counter c : counters) EXPECT_EQ(b.ui().achievementData.*c, before.*c);
}

TEST(Bookkeeping, EveryKillIsWorthThirtyCoinsAlsoAtTheTower) {
    Battle b;
    b.singleKindLevel("Enemy_Grunt", 7);
    b.begin();
    // Five kills at 30 coins and 10 points each make 150 and 50.
    for (int i = 0; i < 5; ++i) b.ui().SetEnemyText(6 - i, true, 10);
    EXPECT_EQ(b.ui().EarnCoins, 150);
    EXPECT_EQ(b.ui().EarnedXPPoints, 50);
    b.gm().EnemyDieAtTower();
    EXPECT_EQ(b.ui().EarnCoins, 180);
    EXPECT_EQ(b.ui().EarnedXPPoints, 50) << "a death at the tower brings no experience";
    EXPECT_EQ(b.gm().playerData.Coins, 100) << "the purse reaches the profile only at the end";
}

TEST(Bookkeeping, FourBlowsOfAThirdFellTheTowerAndLaterOnesAreIgnored) {
    Battle b;
    b.singleKindLevel("Enemy_Grunt", 3);
    b.begin();
    for (int blow = 1; blow <= 3; ++blow) {
        b.ui().HitTower(0.3f);
        EXPECT_TRUE(b.ui().IsGamePlaying) << "blow " << blow;
    }
    EXPECT_NEAR(b.towerHealth(), 0.1f, 1e-5f);
    // Only about 0.1 is left, so the blow of 0.3 goes beyond it; the health stops at exactly zero.
    b.ui().HitTower(0.3f);
    EXPECT_FALSE(b.ui().IsGamePlaying);
    EXPECT_EQ(b.towerHealth(), 0.0f);
    b.run(0.1f);
    EXPECT_EQ(b.outcome(), "lost");
    // The bar is raised by hand because at zero an extra blow would leave no trace.
    b.ui().TowerHealth->setFillAmount(0.5f);
    b.ui().HitTower(0.3f);
    EXPECT_EQ(b.towerHealth(), 0.5f) << "a blow after the end changes nothing";
}

TEST(Bookkeeping, CountersAtTheirTopStayThereAndAHugePriceIsNeverAGift) {
    Battle b;
    b.singleKindLevel("Enemy_Grunt", 4);
    game::PlayerData& player = b.gm().playerData;
    player.ArrowFire = INT_MAX;
    // One coin below the highest price an integer can hold, so the capped price further down is
    // just out of reach.
    player.Coins = INT_MAX - 1;
    b.begin();
    game::GameUI& ui = b.ui();
    ui.achievementData.NormalArrowFire = INT_MAX;
    ui.achievementData.OskunArrowFire = INT_MAX;
    ui.achievementData.KillEnemy = INT_MAX;
    ui.Mdata.ArrowShoot = INT_MAX;
    ui.Mdata.KillEnemies = INT_MAX;
    // Ten below the top, where a kill's 30 coins would overflow; the experience, five below, gets
    // 100 more. Both have to stop at INT_MAX.
    ui.EarnCoins = INT_MAX - 10;
    ui.EarnedXPPoints = INT_MAX - 5;
    ui.ArrowFire();
    ui.SetEnemyText(3, true, 100);
    for (const int counter : {player.ArrowFire, ui.achievementData.NormalArrowFire, ui.achievementData.OskunArrowFire,
                              ui.achievementData.KillEnemy, ui.Mdata.ArrowShoot, ui.Mdata.KillEnemies, ui.EarnCoins,
                              ui.EarnedXPPoints})
        EXPECT_EQ(counter, INT_MAX);

    // A price times a capacity beyond an integer: the dialog asks the most there is, and it cannot be paid.
    game::ArrowData dear = b.ui().arrowGames[0]->Data;
    // For a capacity of 40 the product would be 40 billion. Wrapped round, it could come out small
    // or negative, and paying it would then add coins.
    dear.Coins = 1'000'000'000;
    refillDialog(b).SetRefillArrowData(dear);
    EXPECT_EQ(refillDialog(b).RefillCoin, INT_MAX);
    ui.RefillThisArrows(refillDialog(b).RefillCoin, 0);
    EXPECT_EQ(player.Coins, INT_MAX - 1) << "the coins did not wrap round into a fortune";
}
