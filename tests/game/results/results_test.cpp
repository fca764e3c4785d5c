// The results of a day-level battle through the real "Game" scene: the purse
// cut, the coin and experience counts, the one write, the campaign's advance,
// the end-of-battle refill panel, the notices and the pacing counters.
#include <gtest/gtest.h>

#include "engine/platform/PreferenceStore.h"
#include "engine/ui/RectTransform.h"
#include "game/ads/AdsManager.h"
#include "game/battle/ArrowStoreGameOver.h"
#include "game/battle/BattleFixture.h"
#include "game/battle/LevelResults.h"
#include "game/battle/Widgets.h"
#include "game/menu/MenuManager.h"

using battletest::Battle;
using battletest::kFrame;
using game::LevelResults;

namespace {
// What the battle earned, before any cut. Both fields default to zero, so callers pass {} for an
// empty purse.
struct Purse {
    int coins = 0, xp = 0;
};

// Starts a battle on day `day` of three with the highest open day `open`,
// plays `seconds`, then ends it with `purse` and waits for the results' write.
void endBattle(Battle& b, bool won, Purse purse, int day = 0, int open = 0, float seconds = 0.1f) {
    // Three days, numbered 0 to 2, each with one group of three enemies. They are in place before
    // begin, like the two day numbers below.
    b.gm().Levels.assign(3, game::LevelData{.LevelEnemies = {{.Prefab = "Enemy_Grunt", .EnemyCount = 3}}});
    game::MenuManager::SelectedLevel = day;
    // The two numbers decide the kind of battle: day equal to open is the newest day, day below
    // open is a replay.
    b.gm().playerData.CurrentLevel = open;
    b.begin();
    b.run(seconds);
    // Set after the run, so these values replace whatever the battle itself has earned by then and
    // the amounts in the cases stay exact.
    b.ui().EarnCoins = purse.coins;
    b.ui().EarnedXPPoints = purse.xp;
    // Returns as soon as the battle is ended. The counting goes on in later frames, so a test
    // calls waitForResults before it reads the stored profile.
    b.gm().GameComplete(won);
}
// False means that the write did not come within the limit, which is why the callers assert on it.
// The limit leaves room for the longest count here, 600 frames of coins.
bool waitForResults(Battle& b) { return b.runUntil([&] { return b.ui().results.saved(); }, 60.0f); }

// A label that is not set gives a text of its own, so the comparison fails with a readable message
// instead of following an empty reference.
std::string label(const eng::Ref<eng::ui::Text>& t) { return t ? t->text() : "<none>"; }

// Both counters are static and outlive a battle, so a test that expects exact values has to start
// them from zero.
void resetPacing() {
    game::MenuManager::AdCount = 0;
    game::MenuManager::RateCount = 0;
}
}  // namespace

TEST(ResultsRules, CutRoundsTheCutTowardZero) {
    const struct {
        // The cut is truncated, not the remainder: 33 less 70 percent cuts 23.1, taken as 23, and
        // keeps 10, where truncating 9.9 would keep 9. Likewise 1 less 20 percent cuts nothing and
        // keeps 1.
        int amount, percent, kept;
    } cases[] = {{90, 0, 90}, {90, 20, 72}, {90, 70, 27}, {90, 80, 18}, {33, 70, 10}, {0, 80, 0}, {1, 20, 1}};
    for (const auto& c : cases) EXPECT_EQ(LevelResults::Cut(c.amount, c.percent), c.kept) << c.amount << " less " << c.percent;
    // The product 2,000,000,000 times 20 is 40 billion, beyond a 32-bit integer, although the
    // result itself fits.
    EXPECT_EQ(LevelResults::Cut(2'000'000'000, 20), 1'600'000'000) << "a large purse does not overflow";
}

TEST(Results, ThePurseCutByOutcomeAndReplay) {
    // 90 coins and 50 experience earned; coins are paid in steps of five.
    const struct {
        const char* name;
        bool won, replayed;
        // The cuts are 0, 20, 70 and 80 percent from top to bottom. `shown` is the exact
        // remainder, `credited` is what the steps pay: 72 coins take fifteen steps of five and
        // come to 75. Experience is paid exactly, 50 less 20 percent being 40.
        int shown, credited, points;
    } cases[] = {
        {"won newest day", true, false, 90, 90, 50},
        {"lost newest day", false, false, 72, 75, 40},
        {"won replay", true, true, 27, 30, 15},
        {"lost replay", false, true, 18, 20, 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Battle b;
        // Day 0 is played each time; raising the highest open day to 1 is what turns it into a
        // replay.
        endBattle(b, c.won, {90, 50}, 0, c.replayed ? 1 : 0);
        b.run(1.0f);
        EXPECT_EQ(label(b.ui().tEarnedCoins), std::to_string(c.shown));
        EXPECT_EQ(label(b.ui().tGOTitle), c.won ? "VICTORY" : "GAME OVER");
        ASSERT_TRUE(waitForResults(b));
        const game::PlayerData saved = game::PlayerConfig::GetPlayerData();
        // The 100 is what the profile holds before the battle.
        EXPECT_EQ(saved.Coins, 100 + c.credited);
        EXPECT_EQ(saved.ExperiencePoints, c.points);
        EXPECT_EQ(label(b.ui().tCoins), std::to_string(100 + c.credited));
    }
}

TEST(Results, OnlyAWinOfTheNewestDayOpensTheNextOne) {
    const struct {
        const char* name;
        bool won;
        // Days count from 0. The replay plays day 0 with day 2 open, so a plain "selected day plus
        // one" would wrongly put the campaign back to 1.
        int day, open, openAfter;
    } cases[] = {
        {"won newest", true, 1, 1, 2},
        {"lost newest", false, 1, 1, 1},
        {"won replay", true, 0, 2, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Battle b;
        endBattle(b, c.won, {}, c.day, c.open);
        ASSERT_TRUE(waitForResults(b));
        EXPECT_EQ(game::PlayerConfig::GetPlayerData().CurrentLevel, c.openAfter);
    }
}

TEST(Results, TheWinOfTheLastDayOffersNoNextDay) {
    const struct {
        int day;
        bool nextDay;
    } cases[] = {{1, true}, {2, false}};
    for (const auto& c : cases) {
        Battle b;
        // The day is passed as the highest open one too, so both cases win the newest day and
        // differ only in whether a later one exists: of three days, day 2 is the last.
        endBattle(b, true, {}, c.day, c.day);
        ASSERT_TRUE(waitForResults(b));
        b.run(0.6f);
        EXPECT_TRUE(b.shows("GameOverScreen/winBtn"));
        EXPECT_EQ(b.shows("GameOverScreen/winBtn/BtnNextDay"), c.nextDay) << "day " << c.day;
    }
}

TEST(Results, ManyCoinsAndLittleExperienceStillReachTheStore) {
    Battle b;
    endBattle(b, true, {3000, 1});  // 600 frames of coins, one point
    // The two counts end far apart, and the write has to wait for the slower one. Saving when the
    // single point is counted would store far fewer than 3100 coins.
    ASSERT_TRUE(waitForResults(b));
    EXPECT_TRUE(b.ui().results.coinsCounted());
    EXPECT_EQ(game::PlayerConfig::GetPlayerData().Coins, 3100);
    EXPECT_EQ(game::PlayerConfig::GetPlayerData().ExperiencePoints, 1);
}

TEST(Results, AnEmptyPurseStillShowsWritesAndCounts) {
    resetPacing();
    Battle b;
    // Coins stay at 100 with an empty purse and would prove nothing, so this marker in the profile
    // shows that the write took place.
    b.gm().playerData.ArrowFire = 9;
    endBattle(b, false, {});
    ASSERT_TRUE(waitForResults(b));
    EXPECT_TRUE(b.shows("GameOverScreen"));
    EXPECT_TRUE(b.shows("GameOverScreen/loseBtn"));
    EXPECT_FALSE(b.shows("GamePlayScreen"));
    EXPECT_EQ(game::PlayerConfig::GetPlayerData().ArrowFire, 9);
    EXPECT_EQ(game::PlayerConfig::GetPlayerData().Coins, 100);
    EXPECT_EQ(game::MenuManager::AdCount, 1);
    EXPECT_EQ(game::MenuManager::RateCount, 1);
}

TEST(Results, TheExperienceCountWithALevelUp) {
    Battle b;
    // Entry i is the total at which level i is reached. With 90 points at level 0 the bar stands
    // at 90/100; 20 more make 110, which is 10 points into the 150 between levels 1 and 2.
    b.ui().XpData.XpPoints = {0, 100, 250};
    b.gm().playerData.ExperiencePoints = 90;
    endBattle(b, true, {0, 20});
    // Read before the experience is counted, so the level-up below shows as exactly one more.
    const int levelUpsBefore = b.ui().Mdata.NewLeves;
    b.run(1.55f);  // the labels are filled at 1.5 s
    EXPECT_NEAR(b.ui().XpBar->fillAmount(), 0.9f, 1e-5f);
    EXPECT_EQ(label(b.ui().tNextLevelPoints), "Next Level Points : 100");
    EXPECT_EQ(label(b.ui().tXpLevel), "0");
    ASSERT_TRUE(b.runUntil([&] { return b.gm().playerData.ExperienceLevel == 1; }, 5.0f));
    EXPECT_EQ(b.ui().Mdata.NewLeves, levelUpsBefore + 1);
    EXPECT_EQ(label(b.ui().tXpLevel), "1");
    b.run(0.7f);  // the badge's bounce, then a few points into the new level
    EXPECT_EQ(label(b.ui().tNextLevelPoints), "Next Level Points : 250");
    // Under 0.05 of 150 points means fewer than 7.5 counted since the level-up, so the bar has
    // started again from the new level's threshold.
    EXPECT_LT(b.ui().XpBar->fillAmount(), 0.05f);
    ASSERT_TRUE(waitForResults(b));
    EXPECT_EQ(label(b.ui().tCurrentPoints), "110");
    EXPECT_NEAR(b.ui().XpBar->fillAmount(), 10.0f / 150.0f, 1e-5f);
    const game::PlayerData saved = game::PlayerConfig::GetPlayerData();
    EXPECT_EQ(saved.ExperienceLevel, 1);
    EXPECT_EQ(saved.ExperiencePoints, 110);
    EXPECT_EQ(game::PlayerConfig::GetMissionData().NewLeves, levelUpsBefore + 1);
}

TEST(Results, AtTheLastLevelOfTheTablePointsCountWithoutALevelUp) {
    Battle b;
    b.ui().XpData.XpPoints = {0, 100, 250};  // level 2 is the last
    b.gm().playerData.ExperienceLevel = 1;
    // Five points short of 250: the count passes into level 2 on the way to 265. The table has no
    // entry after that, so the bar stays full and the label names no further target.
    b.gm().playerData.ExperiencePoints = 245;
    endBattle(b, true, {0, 20});
    ASSERT_TRUE(waitForResults(b));
    const game::PlayerData saved = game::PlayerConfig::GetPlayerData();
    EXPECT_EQ(saved.ExperienceLevel, 2) << "one level-up, into the last level, and none after it";
    EXPECT_EQ(saved.ExperiencePoints, 265);
    EXPECT_EQ(label(b.ui().tXpLevel), "2");
    EXPECT_EQ(b.ui().XpBar->fillAmount(), 1.0f);
    EXPECT_EQ(label(b.ui().tNextLevelPoints), "Top level");
}

TEST(Results, TheRefillPanelLaysItsRowsOutInOneLine) {
    // Arrow kinds unlock at levels 0, 2, 4, 7, 10 and 14.
    const struct {
        int level;
        // Neighbours stand 100 apart and the line is centred on 0, so n rows start at -50 * (n -
        // 1): four rows start at -150. The unlock levels are inclusive; level 2 already shows two
        // rows.
        std::vector<float> xs;
    } cases[] = {
        {0, {0}}, {2, {-50, 50}}, {4, {-100, 0, 100}}, {7, {-150, -50, 50, 150}},
        {10, {-200, -100, 0, 100, 200}}, {14, {-250, -150, -50, 50, 150, 250}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        Battle b;
        b.gm().playerData.ExperienceLevel = c.level;
        endBattle(b, true, {});
        ASSERT_TRUE(waitForResults(b));
        auto& panel = *b.ui().GameOverArrowBase->getComponent<game::ArrowStoreGameOver>();
        EXPECT_TRUE(b.ui().GameOverArrowBase->activeSelf());
        EXPECT_FALSE(b.ui().GameOverCoinBase->activeSelf());
        ASSERT_EQ(panel.TotalArrows, static_cast<int>(c.xs.size()));
        // Runs over all rows of the panel, not only the expected ones, so a locked kind left
        // visible is caught too.
        for (std::size_t i = 0; i < panel.ArrowGO.size(); ++i) {
            const auto& row = *panel.ArrowGO[i];
            EXPECT_EQ(row.gameObject().activeSelf(), i < c.xs.size()) << "row " << i;
            if (i < c.xs.size()) {
                EXPECT_EQ(row.gameObject().getComponent<eng::ui::RectTransform>()->anchoredPosition(),
                          glm::vec2(c.xs[i], 50.0f));
            }
        }
        EXPECT_EQ(panel.RefillCoin, 0) << "a new profile's arrows are all full";
        EXPECT_EQ(label(b.ui().tGOMsg), "Refill now");
    }
}

TEST(Results, TheRefillPanelRefillsEverythingShownForItsTotal) {
    Battle b;
    b.gm().playerData.ExperienceLevel = 2;
    b.gm().playerData.weapon.Arrows = {30, 1, 5, 5, 5, 5};
    b.gm().playerData.Coins = 50;
    endBattle(b, true, {});
    ASSERT_TRUE(waitForResults(b));
    auto& panel = *b.ui().GameOverArrowBase->getComponent<game::ArrowStoreGameOver>();
    // Level 2 shows two kinds: ten normal arrows missing at 2 coins and four explosion arrows at
    // 12, 68 in all.
    ASSERT_EQ(panel.RefillCoin, 10 * 2 + 4 * 12);
    EXPECT_EQ(label(panel.tRefillCoin), "68");

    panel.BtnRefillAllArrow();
    EXPECT_EQ(b.gm().playerData.Coins, 50) << "too few coins: ignored";
    // Now the 68 can be paid and 32 remain. The checks read the store, so the refill itself has to
    // write the profile.
    b.gm().playerData.Coins = 100;
    panel.BtnRefillAllArrow();
    const game::PlayerData saved = game::PlayerConfig::GetPlayerData();
    EXPECT_EQ(saved.Coins, 32);
    EXPECT_EQ(saved.weapon.Arrows[0], 40);
    EXPECT_EQ(saved.weapon.Arrows[1], 5);
    EXPECT_FALSE(panel.tRefillCoin->transform().parent()->gameObject().activeSelf());
    EXPECT_EQ(label(b.ui().tGOMsg), "");
}

TEST(Results, NoticesForTheFamiliesTheLevelUpReached) {
    // Trap kinds unlock at 1, 3, 5; bows at 0, 3, 7; arrows at 0, 2, 4, 7.
    const struct {
        const char* name;
        // Each case starts one point below its next level, so earning 1 gives one level-up. In the
        // last case 199 + 301 = 500 reaches level 5 from level 1, passing the arrow unlocks at 2
        // and 4, the bow at 3 and the traps at 3 and 5.
        int level, earned;
        bool arrow, bow, trap;
        const char* arrowName;
    } cases[] = {
        {"no level-up", 0, 0, false, false, false, ""},
        {"a level-up that crosses nothing", 5, 1, false, false, false, ""},
        {"a trap at level 1", 0, 1, false, false, true, ""},
        {"an arrow and a bow at level 7", 6, 1, true, true, false, "Triple Arrow"},
        {"two arrow kinds: the later one", 1, 301, true, true, true, "Frost Arrow"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Battle b;
        // Twenty evenly spaced levels keep the end of the table well above the highest level
        // reached here, 7.
        b.ui().XpData.XpPoints.assign(20, 0);
        for (int i = 0; i < 20; ++i) b.ui().XpData.XpPoints[i] = 100 * i;
        b.gm().playerData.ExperienceLevel = c.level;
        b.gm().playerData.ExperiencePoints = 100 * (c.level + 1) - 1;
        endBattle(b, true, {0, c.earned}, 0, 0, 2.1f);
        ASSERT_TRUE(waitForResults(b));
        EXPECT_EQ(b.shows("ArrowUnlockScreen"), c.arrow);
        EXPECT_EQ(b.shows("BowUnlockScreen"), c.bow);
        EXPECT_EQ(b.shows("TrapUnlockScreen"), c.trap);
        if (c.arrow) {
            EXPECT_EQ(b.scene().find("ArrowUnlockScreen/card/name")->getComponent<eng::ui::Text>()->text(), c.arrowName);
        }
    }
}

TEST(Pacing, EveryThirdBattleReachesTheInterstitialEveryFifthTheRatePrompt) {
    resetPacing();
    (void)eng::PreferenceStore::current().deleteKey("ratenow");
    for (int battle = 1; battle <= 10; ++battle) {
        SCOPED_TRACE("battle " + std::to_string(battle));
        Battle b;
        // Wins and losses alternate, so the pacing is shown to depend on the number of battles and
        // not on their outcome.
        endBattle(b, battle % 2 == 0, {});
        ASSERT_TRUE(game::AdsManager::Instance);
        // Only the difference is compared, taken across the write, so calls made earlier do not
        // count.
        const int adsBefore = game::AdsManager::Instance->showAdCalls();
        ASSERT_TRUE(waitForResults(b));
        EXPECT_EQ(game::AdsManager::Instance->showAdCalls() - adsBefore, battle % 3 == 0 ? 1 : 0);
        EXPECT_EQ(b.shows("RateUsScreen"), battle % 5 == 0);
    }
}

TEST(Pacing, NoRatePromptOnceThePlayerRated) {
    resetPacing();
    // Six battles go one past the fifth, where the prompt would otherwise come.
    for (int battle = 1; battle <= 6; ++battle) {
        Battle b;
        (void)eng::PreferenceStore::current().setInt("ratenow", 1);
        endBattle(b, true, {});
        ASSERT_TRUE(waitForResults(b));
        EXPECT_FALSE(b.shows("RateUsScreen")) << "battle " << battle;
    }
    // Once the player has rated, the battles are not even counted toward the prompt.
    EXPECT_EQ(game::MenuManager::RateCount, 0);
}
