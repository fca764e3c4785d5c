// Edge cues on a scroll view: each end's cue shows only while more of the list
// lies beyond it, on the rule itself and on the weapon screen's bow list.
#include <gtest/gtest.h>

#include "engine/ui/EventSystem.h"
#include "engine/ui/ScrollView.h"
#include "game/menu/ScrollCue.h"
#include "MenuFixture.h"

using game::scrollCueSides;
using menutest::Menu;

TEST(ScrollCueSides, ShowsACueOnlyTowardsMoreContent) {
    const struct {
        float offset, most;
        bool before, after;
    } cases[] = {
        {0, 440, false, true},       // at the start: more lies after
        {440, 440, true, false},     // at the end: more lies before
        {200, 440, true, true},      // in between: both ways
        {0, 0, false, false},        // the content fits: no cue at all
        {0.5f, 440, false, true},    // a hair from an end counts as at it
        {439.5f, 440, true, false},
        {1.5f, 440, true, true},     // but a little more does not
    };
    for (const auto& c : cases) {
        const game::ScrollCueSides sides = scrollCueSides(c.offset, c.most);
        EXPECT_EQ(sides.before, c.before) << "offset " << c.offset << " of " << c.most;
        EXPECT_EQ(sides.after, c.after) << "offset " << c.offset << " of " << c.most;
    }
}

namespace {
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
    eng::GameObject* cue = m.find("BowScroll/CueRight");
    const auto hits = m.scene().system<eng::ui::EventSystem>().raycastAll(eng::ui::placementOf(*cue).screenCenter());
    ASSERT_FALSE(hits.empty()) << "no card under the cue";
    for (eng::GameObject* hit : hits)
        for (eng::Transform* t = &hit->transform(); t; t = t->parent())
            EXPECT_NE(&t->gameObject(), cue) << "the cue's " << hit->name() << " caught a tap";
}

TEST(BowListCues, AListThatFitsHasNone) {
    Menu m({}, [](game::DesignData& d) { d.bows.resize(3); });
    openBows(m);
    EXPECT_EQ(m.find("BowScroll")->getComponent<eng::ui::ScrollView>()->maxScroll().x, 0.0f);
    EXPECT_FALSE(m.shown("BowScroll/CueLeft"));
    EXPECT_FALSE(m.shown("BowScroll/CueRight"));
}
