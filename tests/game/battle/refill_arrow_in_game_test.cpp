// The battle's refill dialog through the real "Game" scene.

#include <gtest/gtest.h>

#include "ScreensFixture.h"
#include "game/ads/AdSettings.h"

using namespace screenstest;

TEST(RefillDialog, TooFewCoinsSaysSoAndChangesNothingEnoughRefillsAndReopensTheGate) {
    Battle b;
    start(b, 0, {0, 0, 0, 0, 0, 0});
    // One coin short, the closest amount that must still be refused.
    b.gm().playerData.Coins = 79;  // the refill costs 80
    tap(b, "RefillArrowScreen/card/BtnRefillArrows");
    EXPECT_TRUE(b.shows("RefillArrowScreen"));
    EXPECT_TRUE(b.shows("RefillArrowScreen/card/errorMsg"));
    EXPECT_EQ(text(b, "RefillArrowScreen/card/errorMsg"), "You do not have enough coins");
    EXPECT_EQ(b.gm().playerData.Coins, 79);
    EXPECT_EQ(b.gm().playerData.weapon.Arrows[0], 0);
    EXPECT_FALSE(b.gm().IsCanShoot);

    b.gm().playerData.Coins = 100;
    // The dialog is still open from the refused try, so this tap also has to clear the old error.
    // 100 coins less the price of 80 leave 20.
    tap(b, "RefillArrowScreen/card/BtnRefillArrows");
    EXPECT_FALSE(b.shows("RefillArrowScreen"));
    EXPECT_FALSE(b.shows("RefillArrowScreen/card/errorMsg"));
    EXPECT_EQ(b.gm().playerData.Coins, 20);
    EXPECT_EQ(b.gm().playerData.weapon.Arrows[0], 40);
    EXPECT_EQ(text(b, "ArrowGame0/tArrow"), "40");
    EXPECT_TRUE(arrowShows(b, 0, "Unlock"));
    EXPECT_EQ(eng::Time::timeScale, 1.0f);
    EXPECT_TRUE(b.gm().IsCanShoot);
    EXPECT_EQ(b.shows("GamePlayScreen/CoinBase"), true) << "the coin counter is back on the battle panel";
    // Reads the stored data back, so the purchase has to be saved and not only changed in memory.
    const game::PlayerData saved = stored();
    EXPECT_EQ(saved.Coins, 20);
    EXPECT_EQ(saved.weapon.Arrows[0], 40);
}

TEST(RefillDialog, AVideoThatCannotBeShownSaysSo) {
    // The service has nothing to give, however long the tap takes to come.
    const game::AdSettings kept = game::adSettings();
    game::adSettings().fill = game::AdFill::NoFill;
    // The ad settings are shared by the whole program, so the destructor puts them back even if
    // the test leaves early. Being declared before the battle, it runs after the battle is torn
    // down.
    struct Restore {
        game::AdSettings s;
        ~Restore() { game::adSettings() = s; }
    } restore{kept};
    Battle b;
    start(b, 0, {0, 0, 0, 0, 0, 0});
    tap(b, "RefillArrowScreen/card/BtnShowRewardAds");
    EXPECT_TRUE(b.shows("RefillArrowScreen"));
    EXPECT_EQ(text(b, "RefillArrowScreen/card/errorMsg"), "content is not available, Try later");
    EXPECT_EQ(b.gm().playerData.weapon.Arrows[0], 0);
}

TEST(RefillDialog, AVideoWatchedToTheEndRefillsTheOfferedKindFree) {
    Battle b;
    start(b, 2, {6, 1, 0, 0, 0, 0});
    // Kind 1 starts with a single arrow: the first tap selects it, the shot spends it, and the
    // second tap finds it empty and opens the dialog for that kind.
    tap(b, "ArrowGame1");
    b.ui().ArrowFire();
    tap(b, "ArrowGame1");  // the emptied explosion arrows
    ASSERT_EQ(refillDialog(b).arrowID(), 1);
    b.ui().RewardAdComplete(true);  // as the ad bridge reports a granted reward
    EXPECT_FALSE(b.shows("RefillArrowScreen"));
    EXPECT_EQ(b.gm().playerData.weapon.Arrows[1], 5);
    // Still the starting amount, as the video costs no coins.
    EXPECT_EQ(b.gm().playerData.Coins, 100);
    EXPECT_EQ(eng::Time::timeScale, 1.0f);
    EXPECT_TRUE(b.gm().IsCanShoot);
    EXPECT_EQ(stored().weapon.Arrows[1], 5);
}

TEST(RefillDialog, ARefilledSpecialKindKeepsItsMarkerWhenTapped) {
    Battle b;
    start(b, 2, {5, 1, 0, 0, 0, 0});
    tap(b, "ArrowGame1");
    b.ui().ArrowFire();  // the last explosion arrow
    tap(b, "ArrowGame1");
    ASSERT_TRUE(b.shows("RefillArrowScreen"));
    tap(b, "RefillArrowScreen/card/BtnRefillArrows");
    ASSERT_EQ(b.gm().playerData.weapon.Arrows[1], 5);

    // The same tap that opened the dialog while the kind was empty must now select it. The marker
    // has to sit on kind 1 and not fall back to kind 0, which still has arrows of its own.
    tap(b, "ArrowGame1");
    EXPECT_EQ(b.gm().SelectedArrow, 1);
    EXPECT_TRUE(arrowShows(b, 1, "select"));
    EXPECT_FALSE(arrowShows(b, 0, "select"));
    EXPECT_FALSE(b.shows("RefillArrowScreen"));
}
