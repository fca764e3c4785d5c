// The arrow rows of the stores, on the battle's weapon screen of the real
// "Game" scene.
#include <gtest/gtest.h>

#include "game/battle/ScreensFixture.h"
#include "game/store/ArrowStore.h"

using namespace screenstest;

// Drives the weapon screen by taps and checks the refill price, the purse and the arrow counts
// against each other. The first test sets the counts before the battle starts and checks that the
// price equals missing arrows times unit price, 2 for kind 0 and 12 for kind 1. The second keeps
// one battle going through a single purchase, a refused refill, a paid refill and the closing of
// the screen, so its steps depend on their order.
TEST(WeaponScreen, RefillPriceCountsOnlyMissingArrows) {
    // Bow 0 holds 40 normal and 5 of each special kind; level 2 shows kinds 0 and 1.
    const struct {
        const char* name;
        int normal, explosion;
        int price;
        bool panel;
    } cases[] = {
        {"all full", 40, 5, 0, false},
        {"three explosion arrows missing", 40, 2, 3 * 12, true},
        {"normal arrows missing", 30, 5, 10 * 2, true},
        {"a count above capacity adds nothing", 55, 4, 12, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Battle b;
        b.gm().playerData.weapon.Arrows = {c.normal, c.explosion, 5, 5, 5, 5};
        start(b, 2);
        tap(b, "GamePlayScreen/BtnWeapon");
        EXPECT_EQ(b.ui().RefillArrowCoins, c.price);
        EXPECT_EQ(b.ui().tRefillAllCoins->text(), std::to_string(c.price));
        EXPECT_EQ(b.shows("ArrowScreen/card/RefillAllPanel"), c.panel);
    }
}

TEST(WeaponScreen, BuyingOneArrowAndRefillingAll) {
    Battle b;
    b.gm().playerData.weapon.Arrows = {39, 2, 5, 5, 5, 5};
    b.gm().playerData.Coins = 30;
    start(b, 2);
    tap(b, "GamePlayScreen/BtnWeapon");
    ASSERT_EQ(b.ui().RefillArrowCoins, 2 + 3 * 12);

    tap(b, "ArrowScreen/card/ArrowStorePos1/slot0/ArrowStore0/BtnBuy");
    EXPECT_EQ(b.gm().playerData.Coins, 28);
    EXPECT_EQ(b.gm().playerData.weapon.Arrows[0], 40);
    EXPECT_EQ(text(b, "ArrowStore0/tArrows"), "40/40");
    EXPECT_EQ(b.ui().RefillArrowCoins, 36);
    tap(b, "ArrowScreen/card/ArrowStorePos1/slot0/ArrowStore0/BtnBuy");
    EXPECT_EQ(b.gm().playerData.Coins, 28) << "a full row sells nothing";

    // The refill costs 36 and the purse holds 28, so nothing is bought: the two explosion arrows
    // stay two, with no partial refill.
    tap(b, "ArrowScreen/card/RefillAllPanel/BtnRefillAll");
    EXPECT_TRUE(b.shows("ArrowScreen/card/NoCoinGO"));
    EXPECT_FALSE(b.shows("ArrowScreen/card/VideoAdBtn")) << "no video is loaded";
    EXPECT_EQ(b.gm().playerData.Coins, 28);
    EXPECT_EQ(b.gm().playerData.weapon.Arrows[1], 2);

    b.gm().playerData.Coins = 50;
    tap(b, "ArrowScreen/card/RefillAllPanel/BtnRefillAll");
    // 50 - 3 * 12 = 14.
    EXPECT_EQ(b.gm().playerData.Coins, 14);
    EXPECT_EQ(b.gm().playerData.weapon.Arrows[1], 5);
    EXPECT_EQ(text(b, "ArrowStore1/tArrows"), "5/5");
    EXPECT_EQ(b.ui().tRefillAllCoins->text(), "0");
    EXPECT_FALSE(b.shows("ArrowScreen/card/RefillAllPanel"));

    tap(b, "ArrowScreen/card/BtnClose");
    EXPECT_FALSE(b.shows("ArrowScreen"));
    EXPECT_EQ(text(b, "ArrowGame1/tArrow"), "5") << "the arrow bar is rebuilt";
    EXPECT_EQ(stored().weapon.Arrows[1], 5);
    EXPECT_EQ(stored().Coins, 14);
}
