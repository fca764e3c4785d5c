// The results of a day-level battle through the real "Game" scene: the purse
// cut, the coin and experience counts, the one write, the campaign's advance
// the pacing counters, and the coins flying into the counter.

#include <gtest/gtest.h>

#include "ResultsKit.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "game/presentation/PSAnim.h"

using namespace resultstest;
using game::LevelResults;

// The cut is what gets truncated, not the amount kept: 33 less 70 percent loses 23.1, taken as 23,
// and keeps 10, where truncating the kept 9.9 would give 9. In the same way 1 less 20 percent
// loses nothing.
TEST(ResultsRules, CutRoundsTheCutTowardZero) {
    const struct {
        int amount, percent, kept;
    } cases[] = {{90, 0, 90}, {90, 20, 72}, {90, 70, 27}, {90, 80, 18}, {33, 70, 10}, {0, 80, 0}, {1, 20, 1}};
    for (const auto& c : cases) EXPECT_EQ(LevelResults::Cut(c.amount, c.percent), c.kept) << c.amount << " less " << c.percent;
    // The product 2,000,000,000 * 20 is 4e10, past a 32-bit int, so this fails if the percentage
    // is multiplied out in plain int.
    EXPECT_EQ(LevelResults::Cut(2'000'000'000, 20), 1'600'000'000) << "a large purse does not overflow";
}

TEST(Results, ThePurseCutByOutcomeAndReplay) {
    // 90 coins and 50 experience earned; coins are paid in steps of five.
    const struct {
        const char* name;
        bool won, replayed;
        // The purse loses 0, 20, 70 or 80 percent, in the order of the rows. The label shows the
        // exact remainder, but the last step of five is paid whole, so 72 is credited as 75, 27 as
        // 30 and 18 as 20. Experience has no such rounding: 50 less 70 percent is 15.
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
        // Day 0 is played in every row; with day 1 already open it counts as a replay, with day 0
        // open as the newest day.
        endBattle(b, c.won, {90, 50}, 0, c.replayed ? 1 : 0);
        b.run(1.0f);
        EXPECT_EQ(label(b.ui().tEarnedCoins), std::to_string(c.shown));
        EXPECT_EQ(label(b.ui().tGOTitle), c.won ? "VICTORY" : "TRY AGAIN");
        ASSERT_TRUE(waitForResults(b));
        // Read back from the store, not from the battle's live record, so this also proves the
        // write. The 100 is the purse held before the battle.
        const game::PlayerData saved = game::PlayerConfig::GetPlayerData();
        EXPECT_EQ(saved.Coins, 100 + c.credited);
        EXPECT_EQ(saved.ExperiencePoints, c.points);
        EXPECT_EQ(label(b.ui().tCoins), std::to_string(100 + c.credited));
    }
}

TEST(Results, OnlyAWinOfTheNewestDayOpensTheNextOne) {
    const struct {
        const char* name;
        bool won;
        // Days count from zero, and `open` is the newest day available before the battle. Winning
        // day 1 with 1 open gives 2; winning day 0 with 2 open must leave 2 alone.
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
        // Playing the newest day both times leaves the day's number as the only difference between
        // the cases.
        endBattle(b, true, {}, c.day, c.day);
        ASSERT_TRUE(waitForResults(b));
        b.run(0.6f);
        EXPECT_TRUE(b.shows("GameOverScreen/winBtn"));
        // The win panel itself shows in both cases; only its next-day button depends on there
        // being a further day.
        EXPECT_EQ(b.shows("GameOverScreen/winBtn/BtnNextDay"), c.nextDay) << "day " << c.day;
    }
}

TEST(Results, ManyCoinsAndLittleExperienceStillReachTheStore) {
    Battle b;
    endBattle(b, true, {3000, 1});  // 600 frames of coins, one point
    ASSERT_TRUE(waitForResults(b));
    // The two counts finish far apart, so the write has to wait for the longer one: saving when
    // the single point is done would store too few coins.
    EXPECT_TRUE(b.ui().results.coinsCounted());
    EXPECT_EQ(game::PlayerConfig::GetPlayerData().Coins, 3100);
    EXPECT_EQ(game::PlayerConfig::GetPlayerData().ExperiencePoints, 1);
}

TEST(Results, AnEmptyPurseStillShowsWritesAndCounts) {
    resetPacing();
    Battle b;
    // With nothing earned, the stored coins stay at 100 whether or not a write happens. This
    // changed field is what shows that the record was saved.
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
    // Entry n is the total at which level n begins. Starting at 90, twenty points end at 110 and
    // cross the 100 of level 1 once.
    b.ui().XpData.XpPoints = {0, 100, 250};
    b.gm().playerData.ExperiencePoints = 90;
    endBattle(b, true, {0, 20});
    const int levelUpsBefore = b.ui().Mdata.NewLeves;
    b.run(1.55f);  // the labels are filled at 1.5 s
    // Level 0 runs from 0 to 100, so 90 points fill nine tenths of the bar.
    EXPECT_NEAR(b.ui().XpBar->fillAmount(), 0.9f, 1e-5f);
    EXPECT_EQ(label(b.ui().tNextLevelPoints), "Next Level Points : 100");
    EXPECT_EQ(label(b.ui().tXpLevel), "0");
    ASSERT_TRUE(b.runUntil([&] { return b.gm().playerData.ExperienceLevel == 1; }, 5.0f));
    EXPECT_EQ(b.ui().Mdata.NewLeves, levelUpsBefore + 1);
    EXPECT_EQ(label(b.ui().tXpLevel), "1");
    b.run(0.7f);  // the badge's bounce, then a few points into the new level
    EXPECT_EQ(label(b.ui().tNextLevelPoints), "Next Level Points : 250");
    // Level 1 is 150 points wide, so less than 0.05 means fewer than 7.5 points in: the bar
    // restarted from empty at the level-up.
    EXPECT_LT(b.ui().XpBar->fillAmount(), 0.05f);
    ASSERT_TRUE(waitForResults(b));
    EXPECT_EQ(label(b.ui().tCurrentPoints), "110");
    // The fill is measured within the level: (110 - 100) / (250 - 100).
    EXPECT_NEAR(b.ui().XpBar->fillAmount(), 10.0f / 150.0f, 1e-5f);
    const game::PlayerData saved = game::PlayerConfig::GetPlayerData();
    EXPECT_EQ(saved.ExperienceLevel, 1);
    EXPECT_EQ(saved.ExperiencePoints, 110);
    // The level-up tally is kept in the mission data, apart from the player record, and must be
    // stored too.
    EXPECT_EQ(game::PlayerConfig::GetMissionData().NewLeves, levelUpsBefore + 1);
}

TEST(Results, AtTheLastLevelOfTheTablePointsCountWithoutALevelUp) {
    Battle b;
    b.ui().XpData.XpPoints = {0, 100, 250};  // level 2 is the last
    b.gm().playerData.ExperienceLevel = 1;
    // 245 + 20 = 265 passes the 250 of level 2, and the table has no entry after that to compare
    // with. Points still add up, while the bar stays full.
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

TEST(Pacing, EveryThirdBattleReachesTheInterstitialEveryFifthTheRatePrompt) {
    resetPacing();
    (void)eng::PreferenceStore::current().deleteKey("ratenow");
    for (int battle = 1; battle <= 10; ++battle) {
        SCOPED_TRACE("battle " + std::to_string(battle));
        Battle b;
        // Wins and losses alternate, so both kinds must count: the ad is due after battles 3, 6
        // and 9, the prompt after 5 and 10. Each round builds a new Battle, so the counters have
        // to outlive it.
        endBattle(b, battle % 2 == 0, {});
        ASSERT_TRUE(game::AdsManager::Instance);
        // Only calls made from here on are compared, so earlier ones do not disturb the result.
        const int adsBefore = game::AdsManager::Instance->showAdCalls();
        ASSERT_TRUE(waitForResults(b));
        EXPECT_EQ(game::AdsManager::Instance->showAdCalls() - adsBefore, battle % 3 == 0 ? 1 : 0);
        EXPECT_EQ(b.shows("RateUsScreen"), battle % 5 == 0);
    }
}

TEST(Pacing, NoRatePromptOnceThePlayerRated) {
    resetPacing();
    // Six battles go one past the fifth, where the prompt would otherwise come up.
    for (int battle = 1; battle <= 6; ++battle) {
        Battle b;
        (void)eng::PreferenceStore::current().setInt("ratenow", 1);
        endBattle(b, true, {});
        ASSERT_TRUE(waitForResults(b));
        EXPECT_FALSE(b.shows("RateUsScreen")) << "battle " << battle;
    }
    EXPECT_EQ(game::MenuManager::RateCount, 0);
}

// The counts look the player record up after every wait: a director that goes
// midway (its record with it) ends them without a write, and nothing reads
// the freed record (the sanitizer build would stop on it).
TEST(Results, ADirectorGoneMidwayEndsTheCountsWithoutAWrite) {
    // The director goes at three different points of the results, 1.5 s being when the experience
    // labels are filled.
    for (const float gone : {0.2f, 1.5f, 3.0f}) {
        SCOPED_TRACE(gone);
        resetPacing();
        Battle b;
        endBattle(b, true, {.coins = 200, .xp = 40});
        b.run(gone);
        // If the results were already saved by now, the checks below would prove nothing about an
        // interrupted count.
        ASSERT_FALSE(b.ui().results.saved());
        eng::Destroy(b.gm().gameObject());
        b.run(10.0f);
        EXPECT_FALSE(b.ui().results.saved());
        EXPECT_EQ(game::PlayerConfig::GetPlayerData().Coins, 100) << "the record was written after its scene went";
    }
}

TEST(CoinFly, ThePaidPurseFliesIntoTheCoinCounter) {
    Battle b;
    b.gm().Levels.assign(1, game::LevelData{.LevelEnemies = {{.Prefab = "Enemy_Grunt", .EnemyCount = 3}}});
    game::MenuManager::SelectedLevel = 0;
    b.begin();
    b.run(0.1f);
    eng::GameObject* fly = b.ui().CoinFly.get();
    ASSERT_NE(fly, nullptr);
    EXPECT_FALSE(fly->activeSelf()) << "nothing flies during the battle";
    b.ui().EarnCoins = 200;
    b.gm().GameComplete(true);
    auto* ps = fly->getComponent<eng::ParticleSystem>();
    ASSERT_NE(ps, nullptr);
    ASSERT_TRUE(b.runUntil([&] { return ps->particleCount() > 0; }, 10.0f)) << "the count of the purse sends coins";
    // The wait stops at the first frame with a particle, so all twenty must leave in one burst:
    // 200 / 10.
    EXPECT_EQ(ps->particleCount(), 20) << "one coin for every ten paid";

    // Every coin ends on the counter, as the camera sees it.
    const eng::Camera* camera = eng::Camera::main(b.scene());
    ASSERT_NE(camera, nullptr);
    const glm::vec2 counter = b.ui().tCoins->gameObject().getComponent<eng::ui::RectTransform>()->screenRect().center();
    // The greatest distance in pixels, so a single stray coin fails the test. With no particles it
    // returns 0, which would pass the landing check; hence the particle count is asserted again
    // before that check.
    const auto farthest = [&] {
        float worst = 0.0f;
        for (const eng::Particle& p : ps->particles()) {
            // Projected to the screen because the counter's rectangle is in pixels while the
            // particles live in the world.
            const glm::vec3 s = camera->worldToScreenPoint(p.position);
            worst = std::max(worst, glm::distance(glm::vec2(s), counter));
        }
        return worst;
    };
    const float start = farthest();
    EXPECT_GT(start, 50.0f) << "they start out in the field";
    b.run(0.6f);
    EXPECT_LT(farthest(), start);
    b.run(0.5f);
    ASSERT_EQ(ps->particleCount(), 20) << "still alive 1.1 s on";
    EXPECT_LT(farthest(), 2.0f) << "and land on the counter";
}
