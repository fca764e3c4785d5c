// What the results of a day show beside the purse, through the real "Game"
// scene: stars, the day with its kills and head shots, TRY AGAIN with a tip,
// the experience earned, and a level badge that shows only the player's level.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include <limits>

#include "ArcherKit.h"
#include "ResultsKit.h"
#include "game/content/TemplateNames.h"

using namespace resultstest;
using game::EnemyManager;
using game::LevelResults;

namespace {

// Starts day `day` (of three), books `kills` kills and `headShots` head hits,
// leaves the tower at `health` and ends the battle.
void playAndEnd(Battle& b, bool won, int day, int kills, int headShots, float health) {
    b.gm().Levels.assign(3, game::LevelData{.LevelEnemies = {{.Prefab = "Enemy_Grunt", .EnemyCount = 9}}});
    game::MenuManager::SelectedLevel = day;
    b.gm().playerData.CurrentLevel = day;
    b.begin();
    b.run(0.1f);
    for (int i = 0; i < kills; ++i) b.ui().SetEnemyText(9 - i - 1, true, 10);
    b.ui().HeadShotsThisBattle = headShots;
    b.ui().TowerHealth->setFillAmount(health);
    b.gm().GameComplete(won);
}

}  // namespace

TEST(ResultsSummary, AWinShowsItsStarsByTheTowerLeftAndTheDaysCounts) {
    const struct {
        float health;
        int stars;
        int day, kills, headShots;
        const char* line;
    } cases[] = {
        {1.0f, 3, 0, 3, 0, "DAY 1 \u00b7 3 KILLS \u00b7 0 HEAD SHOTS"},
        {LevelResults::kThreeStarsFrom, 3, 1, 1, 1, "DAY 2 \u00b7 1 KILL \u00b7 1 HEAD SHOT"},
        {0.5f, 2, 2, 5, 2, "DAY 3 \u00b7 5 KILLS \u00b7 2 HEAD SHOTS"},
        {0.1f, 1, 0, 2, 0, "DAY 1 \u00b7 2 KILLS \u00b7 0 HEAD SHOTS"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        Battle b;
        playAndEnd(b, true, c.day, c.kills, c.headShots, c.health);
        b.run(1.5f);  // the screen and its stars are in
        EXPECT_EQ(label(b.ui().tGOTitle), "VICTORY");
        EXPECT_EQ(b.ui().results.stars(), c.stars);
        // The first star is always earned on a win: the others look like it exactly when earned.
        const glm::vec4 lit = b.ui().ResultStars[0]->color();
        EXPECT_GT(lit.x, 0.9f) << "earned stars are gold";
        for (int i = 0; i < 3; ++i) {
            EXPECT_TRUE(b.ui().ResultStars[i]->gameObject().activeInHierarchy());
            EXPECT_EQ(b.ui().ResultStars[i]->transform().localScale(), glm::vec3(1.0f)) << "star " << i << " is in";
            EXPECT_EQ(b.ui().ResultStars[i]->color() == lit, i < c.stars) << "star " << i;
        }
        EXPECT_EQ(label(b.ui().tResultStats), c.line);
        EXPECT_FALSE(b.shows("GameOverScreen/tResultTip"));
        ASSERT_TRUE(waitForResults(b));
    }
}

TEST(ResultsSummary, ALossOpensOnTryAgainWithATipAndOffersTheRefillAfter) {
    const struct {
        const char* name;
        int shots, kills, headShots;
        const char* tip;
    } cases[] = {
        {"no shot", 0, 0, 0, "Tip: drag down on the field to draw, let go to shoot"},
        {"no head hit", 6, 2, 0, "Tip: aim for the head, one arrow there fells most enemies"},
        {"many misses", 12, 2, 1, "Tip: let go when the line's end turns red on an enemy"},
        {"a fair fight", 4, 3, 1, "Tip: shoot each enemy early, while it is far from the gate"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Battle b;
        b.gm().playerData.weapon.Arrows[0] = 30;  // something to refill
        b.ui().ShotsThisBattle = c.shots;
        playAndEnd(b, false, 0, c.kills, c.headShots, 0.0f);
        b.run(kFrame);
        EXPECT_EQ(label(b.ui().tGOTitle), "TRY AGAIN") << "first";
        EXPECT_TRUE(b.shows("GameOverScreen/tResultTip"));
        EXPECT_EQ(label(b.ui().tResultTip), c.tip);
        EXPECT_EQ(b.ui().results.stars(), 0);
        EXPECT_FALSE(b.ui().ResultStars[0]->gameObject().activeSelf());
        EXPECT_FALSE(b.ui().GameOverArrowBase->activeSelf()) << "the refill offer comes second";
        ASSERT_TRUE(waitForResults(b));
        EXPECT_TRUE(b.ui().GameOverArrowBase->activeSelf());
        EXPECT_TRUE(b.shows("GameOverScreen/tResultTip")) << "the tip stays";
    }
}

TEST(ResultsSummary, TheEarnedExperienceStaysAndTheBadgeShowsOnlyThePlayersLevel) {
    Battle b;
    b.ui().XpData.XpPoints = {0, 100, 250, 400, 600};
    b.gm().playerData.ExperienceLevel = 3;
    b.gm().playerData.ExperiencePoints = 420;
    endBattle(b, true, {30, 40});
    std::set<std::string> badges;
    // Every frame the experience part shows at all, until the results are written.
    ASSERT_TRUE(b.runUntil(
        [&] {
            if (b.ui().MainXpTF->transform().localScale().x > 0.0f) badges.insert(label(b.ui().tXpLevel));
            return b.ui().results.saved();
        },
        20.0f));
    EXPECT_EQ(badges, std::set<std::string>{"3"}) << "no other level flashes in the badge";
    b.run(1.0f);
    EXPECT_EQ(label(b.ui().tEarnedPoints), "+40");
    EXPECT_TRUE(b.ui().EarnedXPTF->gameObject().activeInHierarchy());
    EXPECT_EQ(b.ui().EarnedXPTF->anchoredPosition(), glm::vec2(0.0f, 50.0f)) << "still in place after the count";
    EXPECT_EQ(game::PlayerConfig::GetPlayerData().ExperiencePoints, 460);
}

// Real arrows with the saved head-shot counter already at its top: the results
// count this battle's arrows into heads, the killing one too, and no other hit.
class HeadShotsOfTheBattle : public archertest::StillField {};

TEST_F(HeadShotsOfTheBattle, CountEveryArrowIntoALivingHeadWhateverTheSavedCounterHolds) {
    battle.ui().achievementData.HeadShot = std::numeric_limits<int>::max();
    const struct {
        const char* part;
        float lives;  // the enemy's before the arrow
    } shots[] = {
        {EnemyManager::kHead, 30.0f},  // survives it
        {EnemyManager::kHead, 1.0f},   // killed by it
        {EnemyManager::kChest, 30.0f},
        {EnemyManager::kLegs, 30.0f},
    };
    int i = 0;
    for (const auto& s : shots) {
        SCOPED_TRACE(s.part);
        EnemyManager& enemy = enemyAt(archertest::kBrute, archertest::spot(i++));
        enemy.lives = s.lives;
        const glm::vec3 target = partCentre(enemy, s.part);
        ASSERT_TRUE(untilStruck(launch(game::templates::ArrowNormal, target + glm::vec3(0, 0, -10), target)));
    }
    battle.gm().GameComplete(true);
    battle.run(1.5f);
    const std::string line = label(battle.ui().tResultStats);
    EXPECT_TRUE(line.ends_with("\u00b7 2 HEAD SHOTS")) << line;
}
