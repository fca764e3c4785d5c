/*
 * Checks how the design records add up their enemies and what a record holds before anything is
 * loaded into it. The table test puts one list of groups into both a level and a challenge and
 * expects the same sum from each, while the second test reads records that were only
 * default-constructed. No asset is read, so a failure points at the record types themselves.
 */
#include <gtest/gtest.h>

#include "game/design/DesignRecords.h"

namespace {

using game::ChallengeData;
using game::EnemyType;
using game::LevelData;

// Only the count differs between groups, so {3, 0, 2} makes three groups, the middle one without
// an enemy, and the total is 5.
std::vector<EnemyType> groups(std::initializer_list<int> counts) {
    std::vector<EnemyType> out;
    for (int c : counts) out.push_back(EnemyType{.Prefab = "Enemy_Grunt", .EnemyCount = c});
    return out;
}

struct TotalCase {
    const char* what;
    std::vector<EnemyType> groups;
    int total;
};

// Levels and challenges count their enemies the same way; each case is checked on both.
TEST(DesignRecords, TotalEnemySumsTheGroupsOfLevelsAndChallenges) {
    const TotalCase cases[] = {
        {"empty list", {}, 0},
        {"one group", groups({4}), 4},
        {"a group of 0 adds nothing", groups({3, 0, 2}), 5},
        {"only groups of 0", groups({0, 0}), 0},
        {"many groups", groups({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}), 55},
    };
    for (const TotalCase& c : cases) {
        LevelData level;
        level.LevelEnemies = c.groups;
        ChallengeData challenge;
        challenge.Enemies = c.groups;
        EXPECT_EQ(level.TotalEnemy(), c.total) << c.what;
        EXPECT_EQ(challenge.TotalEnemy(), c.total) << c.what;
    }
}

TEST(DesignRecords, ARecordBuiltInCodeHoldsNothing) {
    const game::ArrowData arrow;
    EXPECT_EQ(arrow.ArrowID, 0);
    EXPECT_TRUE(arrow.ArrowName.empty());
    EXPECT_EQ(arrow.ArrowColor, glm::vec4(0.0f));
    const game::AchiementData achievement;
    EXPECT_EQ(achievement.AchiType, game::AchiementType::arrow);
    EXPECT_EQ(achievement.TargetValue, 0);
    EXPECT_EQ(LevelData{}.TotalEnemy(), 0);
}

}  // namespace
