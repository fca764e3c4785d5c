// The new-item notices of the results through the real "Game" scene.

#include <gtest/gtest.h>

#include "ResultsKit.h"

using namespace resultstest;

TEST(Results, NoticesForTheFamiliesTheLevelUpReached) {
    // Trap kinds unlock at 1, 3, 5; bows at 0, 3, 7; arrows at 0, 2, 4, 7.
    const struct {
        const char* name;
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
