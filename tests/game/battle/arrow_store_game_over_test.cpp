// The refill panel of the results through the real "Game" scene.

#include <gtest/gtest.h>

#include "ResultsKit.h"
#include "game/battle/ArrowStoreGameOver.h"

using namespace resultstest;

// Ends battles on purpose and checks what the results offer: a refill of the arrows or the earned
// coins. Level, arrows and coins go into the profile before endBattle, and the panel is read only
// after waitForResults has seen the results saved. The refill total decides which of the two bases
// shows.
TEST(Results, TheRefillPanelLaysItsRowsOutInOneLine) {
    // Arrow kinds unlock at levels 0, 2, 4, 7, 10 and 14.
    const struct {
        int level;
        // Rows stand 100 apart and centred on zero, so n rows start at -50 * (n - 1): four rows
        // start at -150.
        std::vector<float> xs;
    } cases[] = {
        {0, {0}}, {2, {-50, 50}}, {4, {-100, 0, 100}}, {7, {-150, -50, 50, 150}},
        {10, {-200, -100, 0, 100, 200}}, {14, {-250, -150, -50, 50, 150, 250}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        Battle b;
        b.gm().playerData.ExperienceLevel = c.level;
        b.gm().playerData.weapon.Arrows[0] = 39;  // one to refill: the panel is offered
        endBattle(b, true, {});
        ASSERT_TRUE(waitForResults(b));
        auto& panel = *b.ui().GameOverArrowBase->getComponent<game::ArrowStoreGameOver>();
        EXPECT_TRUE(b.ui().GameOverArrowBase->activeSelf());
        EXPECT_FALSE(b.ui().GameOverCoinBase->activeSelf());
        ASSERT_EQ(panel.TotalArrows, static_cast<int>(c.xs.size()));
        // Goes over all the rows the panel has, not just the unlocked ones, so the rest are proved
        // hidden.
        for (std::size_t i = 0; i < panel.ArrowGO.size(); ++i) {
            const auto& row = *panel.ArrowGO[i];
            EXPECT_EQ(row.gameObject().activeSelf(), i < c.xs.size()) << "row " << i;
            if (i < c.xs.size()) {
                EXPECT_EQ(row.gameObject().getComponent<eng::ui::RectTransform>()->anchoredPosition(),
                          glm::vec2(c.xs[i], game::ArrowStoreGameOver::kRowY));
            }
        }
        // One normal arrow is missing, at 2 coins. The other kinds are full in a new profile and
        // add nothing at any level.
        EXPECT_EQ(panel.RefillCoin, 2);
        EXPECT_EQ(label(b.ui().tGOMsg), "Refill now");
    }
}

TEST(Results, AFullQuiverIsOfferedNoRefillAndTheEarnedCoinsStay) {
    Battle b;
    endBattle(b, true, {60, 0});
    ASSERT_TRUE(waitForResults(b));
    const auto& panel = *b.ui().GameOverArrowBase->getComponent<game::ArrowStoreGameOver>();
    EXPECT_EQ(panel.RefillCoin, 0) << "a new profile's arrows are all full";
    EXPECT_FALSE(b.ui().GameOverArrowBase->activeSelf());
    EXPECT_FALSE(panel.tRefillCoin->transform().parent()->gameObject().activeSelf()) << "no row that costs nothing";
    EXPECT_TRUE(b.ui().GameOverCoinBase->activeSelf());
    EXPECT_EQ(label(b.ui().tGOMsg), "EARNED COINS");
    EXPECT_EQ(label(b.ui().tEarnedCoins), "60");
}

TEST(Results, TheRefillPanelRefillsEverythingShownForItsTotal) {
    Battle b;
    b.gm().playerData.ExperienceLevel = 2;
    // Level 2 shows kinds 0 and 1 only. Ten of 40 normal arrows are missing at 2 coins and four of
    // 5 explosion arrows at 12, so 20 + 48 = 68.
    b.gm().playerData.weapon.Arrows = {30, 1, 5, 5, 5, 5};
    b.gm().playerData.Coins = 50;
    endBattle(b, true, {});
    ASSERT_TRUE(waitForResults(b));
    auto& panel = *b.ui().GameOverArrowBase->getComponent<game::ArrowStoreGameOver>();
    ASSERT_EQ(panel.RefillCoin, 10 * 2 + 4 * 12);
    EXPECT_EQ(label(panel.tRefillCoin), "68");

    panel.BtnRefillAllArrow();
    EXPECT_EQ(b.gm().playerData.Coins, 50) << "too few coins: ignored";
    b.gm().playerData.Coins = 100;
    panel.BtnRefillAllArrow();
    // Read back from the store and not from the battle, so this also proves that the purchase was
    // saved: 100 - 68 leaves 32 coins.
    const game::PlayerData saved = game::PlayerConfig::GetPlayerData();
    EXPECT_EQ(saved.Coins, 32);
    EXPECT_EQ(saved.weapon.Arrows[0], 40);
    EXPECT_EQ(saved.weapon.Arrows[1], 5);
    EXPECT_FALSE(panel.tRefillCoin->transform().parent()->gameObject().activeSelf());
    EXPECT_EQ(label(b.ui().tGOMsg), "");
}
