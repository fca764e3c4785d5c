// The arrow bar and the shooting gate through the real "Game" scene: which
// kinds show, which one the archer shoots after each shot, and what happens
// when the arrows run out.

#include <gtest/gtest.h>

#include "ScreensFixture.h"

using namespace screenstest;

// Starts battles at a chosen experience level with chosen arrow counts, taps the widgets through
// real input or calls ArrowFire to spend an arrow, then reads the screens, the selected kind and
// the profile. Level and arrows are set before begin(). Running out ties three things together:
// the refill dialog opens, time stops and IsCanShoot goes false. Closing the dialog restarts time
// but does not reopen the gate.
TEST(ArrowPanel, OnlyKindsOfThePlayersLevelShowAndCount) {
    Battle b;
    start(b, 0, {12, 5, 5, 5, 5, 5});
    EXPECT_TRUE(b.shows("ArrowGame0"));
    for (int i = 1; i < 6; ++i) EXPECT_FALSE(b.shows(("ArrowGame" + std::to_string(i)).c_str())) << i;
    // The profile holds 37 arrows, but the 25 of kinds 1 to 5 are locked at level 0, which leaves
    // 12.
    EXPECT_EQ(b.ui().TotalPlayerArrow, 12) << "locked kinds are not counted";
    EXPECT_EQ(text(b, "ArrowGame0/tArrow"), "12");
    EXPECT_TRUE(arrowShows(b, 0, "select"));
    EXPECT_TRUE(b.gm().IsCanShoot);
}

TEST(ArrowPanel, NoArrowsAtAllOpensTheNormalRefillAndClosesTheGate) {
    Battle b;
    start(b, 0, {0, 0, 0, 0, 0, 0});
    EXPECT_TRUE(b.shows("RefillArrowScreen"));
    EXPECT_EQ(refillDialog(b).arrowID(), 0);
    EXPECT_EQ(refillDialog(b).RefillCoin, 40 * 2) << "a full quiver of the first bow at the normal arrow's price";
    EXPECT_EQ(eng::Time::timeScale, 0.0f);
    EXPECT_FALSE(b.gm().IsCanShoot);
    EXPECT_TRUE(arrowShows(b, 0, "Lock"));
    EXPECT_FALSE(arrowShows(b, 0, "Unlock"));

    tap(b, "RefillArrowScreen/card/BtnClose");
    EXPECT_FALSE(b.shows("RefillArrowScreen"));
    EXPECT_EQ(eng::Time::timeScale, 1.0f);
    EXPECT_FALSE(b.gm().IsCanShoot) << "leaving the dialog without buying keeps the gate closed";

    // Pausing and resuming is a second way to set time running again, and it must not open the
    // gate either.
    tap(b, "GamePlayScreen/BtnPause");
    tap(b, "PauseScreen/card/BtnBackPause");
    EXPECT_EQ(eng::Time::timeScale, 1.0f);
    EXPECT_FALSE(b.gm().IsCanShoot) << "resuming without arrows keeps it closed";
}

TEST(ArrowPanel, SelectionAfterTheLastSpecialArrow) {
    // Explosion arrows (kind 1) selected, one left; what the archer shoots next.
    const struct {
        const char* name;
        // In the first case kind 2 has arrows too, which shows that normal arrows go before the
        // next kind. In the second, kind 2 is empty and is passed over for kind 3.
        std::array<int, 6> arrows;
        int expected;
    } cases[] = {
        {"normal arrows left: back to the normal arrow", {7, 1, 3, 0, 0, 0}, 0},
        {"no normal arrows: the next shown kind with arrows", {0, 1, 0, 2, 0, 0}, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Battle b;
        // Level 7 unlocks kinds 0 to 3, so kind 3 is shown and may be chosen.
        start(b, 7, c.arrows);
        tap(b, "ArrowGame1");
        ASSERT_EQ(b.gm().SelectedArrow, 1);
        EXPECT_TRUE(arrowShows(b, 1, "select"));
        const int total = b.ui().TotalPlayerArrow;

        // Spends the arrow directly, with no draw or flight. The total goes from 11 to 10 in the
        // first case and from 3 to 2 in the second.
        b.ui().ArrowFire();
        EXPECT_EQ(b.gm().SelectedArrow, c.expected);
        EXPECT_TRUE(arrowShows(b, c.expected, "select"));
        EXPECT_FALSE(arrowShows(b, 1, "select"));
        EXPECT_TRUE(arrowShows(b, 1, "Lock"));
        EXPECT_EQ(b.gm().playerData.weapon.Arrows[1], 0);
        EXPECT_EQ(b.ui().TotalPlayerArrow, total - 1);
        EXPECT_TRUE(b.gm().IsCanShoot);

        // The emptied kind now leads to its own refill.
        tap(b, "ArrowGame1");
        EXPECT_TRUE(b.shows("RefillArrowScreen"));
        EXPECT_EQ(refillDialog(b).arrowID(), 1);
        EXPECT_EQ(refillDialog(b).RefillCoin, 5 * 12);
    }
}

TEST(ArrowPanel, ASpecialArrowIsSpentOneShotAtATime) {
    Battle b;
    start(b, 2, {5, 3, 0, 0, 0, 0});
    tap(b, "ArrowGame1");
    // Two explosion arrows remain after this shot, yet the selection still falls back to normal,
    // so a special kind has to be tapped again for each shot.
    b.ui().ArrowFire();
    EXPECT_EQ(b.gm().playerData.weapon.Arrows[1], 2);
    EXPECT_EQ(b.gm().SelectedArrow, 0) << "the next shot is a normal arrow again";
    EXPECT_TRUE(arrowShows(b, 0, "select"));
    b.ui().ArrowFire();
    EXPECT_EQ(b.gm().playerData.weapon.Arrows[0], 4);
    EXPECT_EQ(b.gm().SelectedArrow, 0);
}

TEST(ArrowPanel, TheVeryLastArrowOpensTheRefillPausesAndClosesTheGate) {
    Battle b;
    start(b, 0, {1, 0, 0, 0, 0, 0});
    // The gate must be open beforehand, so that its closing below is the work of the last shot.
    ASSERT_TRUE(b.gm().IsCanShoot);
    b.ui().ArrowFire();
    EXPECT_EQ(b.ui().TotalPlayerArrow, 0);
    EXPECT_TRUE(b.shows("RefillArrowScreen"));
    EXPECT_EQ(refillDialog(b).arrowID(), 0);
    EXPECT_EQ(eng::Time::timeScale, 0.0f);
    EXPECT_FALSE(b.gm().IsCanShoot);
    EXPECT_EQ(stored().weapon.Arrows[0], 0) << "the dialog saves the profile when it opens";
    // With the missions and achievements, in the same write: a kill of the
    // process after it leaves the shot counted in all three or in none.
    EXPECT_EQ(stored().ArrowFire, 1);
    EXPECT_EQ(game::PlayerConfig::GetMissionData().ArrowShoot, 1);
    EXPECT_EQ(game::PlayerConfig::GetAchiementData().NormalArrowFire, 1);
}

TEST(ArrowPanel, PlayAfterLayingTrapsSelectsAKindThatHasArrows) {
    Battle b;
    b.singleKindLevel("Enemy_Grunt", 5);
    b.gm().playerData.ExperienceLevel = 3;
    // One trap in hand makes begin() stop at the trap screen, so play starts only with the tap on
    // BtnPlay, and the selection is checked after that.
    b.gm().playerData.weapon.Traps = {0, 1, 0};
    b.gm().playerData.weapon.Arrows = {0, 3, 0, 0, 0, 0};
    b.begin();
    ASSERT_TRUE(b.shows("BeforeGameScreen"));
    tap(b, "BeforeGameScreen/BtnPlay");
    ASSERT_TRUE(b.ui().IsGamePlaying);
    EXPECT_EQ(b.gm().SelectedArrow, 1) << "no normal arrows: the archer gets the explosion arrows";
    EXPECT_TRUE(arrowShows(b, 1, "select"));
    EXPECT_TRUE(b.gm().IsCanShoot);
}
