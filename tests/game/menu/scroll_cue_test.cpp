// Edge cues on a scroll view: each end's cue shows only while more of the list
// lies beyond it, on the rule itself and on the weapon screen's bow list.
#include <gtest/gtest.h>

#include <string>

#include "engine/ui/EventSystem.h"
#include "engine/ui/ScrollView.h"
#include "game/menu/ScrollCue.h"
#include "MenuFixture.h"

using game::scrollCueSides;
using menutest::Menu;

TEST(ScrollCueSides, ShowsACueOnlyTowardsMoreContent) {
    // Each case reads the axis it names; the other axis holds values that would
    // give the opposite answer, so a rule reading the wrong one fails.
    const struct {
        bool sideways;
        float offset, most;
        bool before, after;
    } cases[] = {
        {true, 0, 440, false, true},       // at the start: more lies after
        {true, 440, 440, true, false},     // at the end: more lies before
        {true, 200, 440, true, true},      // in between: both ways
        {true, 0, 0, false, false},        // the content fits: no cue at all
        {true, 0.5f, 440, false, true},    // a hair from an end counts as at it
        {true, 439.5f, 440, true, false},
        {true, 1.5f, 440, true, true},     // but a little more does not
        {false, 0, 900, false, true},      // a column at its top: more lies below
        {false, 900, 900, true, false},    // at its foot: more lies above
        {false, 300, 900, true, true},
        {false, 0, 0, false, false},       // a column that fits
        {false, 899.5f, 900, true, false},
    };
    for (const auto& c : cases) {
        const float other = c.offset > 0 ? 0.0f : 500.0f;
        const glm::vec2 offset = c.sideways ? glm::vec2{c.offset, other} : glm::vec2{other, c.offset};
        const glm::vec2 most = c.sideways ? glm::vec2{c.most, 1000} : glm::vec2{1000, c.most};
        const game::ScrollCueSides sides = scrollCueSides(offset, most, c.sideways);
        const char* axis = c.sideways ? "x" : "y";
        EXPECT_EQ(sides.before, c.before) << axis << " offset " << c.offset << " of " << c.most;
        EXPECT_EQ(sides.after, c.after) << axis << " offset " << c.offset << " of " << c.most;
    }
}

namespace {
// Something pressable lies under the cue at `path`, and no part of the cue
// takes the tap from it.
void expectTapsPassThrough(Menu& m, const std::string& path) {
    eng::GameObject* cue = m.find(path);
    ASSERT_NE(cue, nullptr) << path;
    const auto hits = m.scene().system<eng::ui::EventSystem>().raycastAll(eng::ui::placementOf(*cue).screenCenter());
    ASSERT_FALSE(hits.empty()) << "nothing under " << path;
    for (eng::GameObject* hit : hits)
        for (eng::Transform* t = &hit->transform(); t; t = t->parent())
            EXPECT_NE(&t->gameObject(), cue) << "the cue's " << hit->name() << " caught a tap";
}

void openBows(Menu& m) {
    m.tapAndSettle("BtnWeapons");
    m.tapAndSettle("BowBtn");
    ASSERT_TRUE(m.shown("BowScroll"));
}
}  // namespace

TEST(BowListCues, FollowTheListAsItScrolls) {
    Menu m;
    openBows(m);
    auto* scroll = m.find("BowScroll")->getComponent<eng::ui::ScrollView>();
    const float most = scroll->maxScroll().x;
    ASSERT_GT(most, 100.0f) << "the shipped bows should overflow the list";
    EXPECT_FALSE(m.shown("BowScroll/CueLeft"));
    EXPECT_TRUE(m.shown("BowScroll/CueRight"));

    scroll->setScrollOffset({most / 2, 0});
    m.run(0.1f);
    EXPECT_TRUE(m.shown("BowScroll/CueLeft"));
    EXPECT_TRUE(m.shown("BowScroll/CueRight"));

    scroll->setScrollOffset({most, 0});
    m.run(0.1f);
    EXPECT_TRUE(m.shown("BowScroll/CueLeft"));
    EXPECT_FALSE(m.shown("BowScroll/CueRight"));

    // Back to the start, and the cues never take a tap from the cards under them.
    scroll->setScrollOffset({0, 0});
    m.run(0.1f);
    EXPECT_FALSE(m.shown("BowScroll/CueLeft"));
    EXPECT_TRUE(m.shown("BowScroll/CueRight"));
    expectTapsPassThrough(m, "BowScroll/CueRight");
}

TEST(BowListCues, AListThatFitsHasNone) {
    Menu m({}, [](game::DesignData& d) { d.bows.resize(3); });
    openBows(m);
    EXPECT_EQ(m.find("BowScroll")->getComponent<eng::ui::ScrollView>()->maxScroll().x, 0.0f);
    EXPECT_FALSE(m.shown("BowScroll/CueLeft"));
    EXPECT_FALSE(m.shown("BowScroll/CueRight"));
}

namespace {
// Exactly `count` challenges, whatever the shipped records hold.
auto challenges(int count) {
    return [count](game::DesignData& d) {
        d.challenges.resize(static_cast<std::size_t>(count), d.challenges.front());
        for (int i = 0; i < count; ++i) d.challenges[static_cast<std::size_t>(i)].ChallengeID = i;
    };
}
}  // namespace

TEST(ColumnListCues, TheChallengeListCuesItsHiddenEnds) {
    Menu m({}, challenges(13));
    m.tapAndSettle("BtnChallenges");
    ASSERT_TRUE(m.shown("ChallengeScreen"));
    auto* scroll = m.find("ChallengeScreen/card/ListScroll")->getComponent<eng::ui::ScrollView>();
    const float most = scroll->maxScroll().y;
    ASSERT_GT(most, 100.0f) << "13 challenges should overflow the list";
    EXPECT_FALSE(m.shown("ChallengeScreen/card/ListScroll/CueTop"));
    EXPECT_TRUE(m.shown("ChallengeScreen/card/ListScroll/CueBottom"));

    scroll->setScrollOffset({0, most});
    m.run(0.1f);
    EXPECT_TRUE(m.shown("ChallengeScreen/card/ListScroll/CueTop"));
    EXPECT_FALSE(m.shown("ChallengeScreen/card/ListScroll/CueBottom"));
    // The top cue lies over an entry and leaves its tap to it.
    expectTapsPassThrough(m, "ChallengeScreen/card/ListScroll/CueTop");
}

TEST(ColumnListCues, AShortChallengeListHasNone) {
    Menu m({}, challenges(3));
    m.tapAndSettle("BtnChallenges");
    ASSERT_TRUE(m.shown("ChallengeScreen"));
    EXPECT_EQ(m.find("ChallengeScreen/card/ListScroll")->getComponent<eng::ui::ScrollView>()->maxScroll().y, 0.0f);
    EXPECT_FALSE(m.shown("ChallengeScreen/card/ListScroll/CueTop"));
    EXPECT_FALSE(m.shown("ChallengeScreen/card/ListScroll/CueBottom"));
}
