// Weak references and the run's random generator.
#include <gtest/gtest.h>

#include <set>

#include "engine/runtime/Engine.h"
#include "engine/core/Random.h"

using namespace eng;

TEST(Refs, AReusedSlotDoesNotReviveAnOldRef) {
    Engine engine;
    auto& first = engine.scene().createObject("first");
    Ref<GameObject> old(first);
    const auto oldIndex = old.id().index;
    Destroy(first);
    // Destroy() only marks the object; the slot is freed when the frame ends.
    engine.runFrames(1);
    ASSERT_FALSE(old);
    // The freed slot is handed out again; the stale generation keeps the old ref empty.
    auto& second = engine.scene().createObject("second");
    Ref<GameObject> fresh(second);
    // Without this check the test could pass with no reuse at all, since the old ref would be
    // empty anyway.
    EXPECT_EQ(fresh.id().index, oldIndex);
    EXPECT_FALSE(old);
    EXPECT_EQ(fresh.get(), &second);
    EXPECT_FALSE(Ref<GameObject>{}) << "a default ref is empty";
}

TEST(RefsDeathTest, DereferencingAnEmptyRefStopsWithAMessage) {
#ifndef BOWHOLD_CHECKS
    GTEST_SKIP() << "contract checks are off in this build";
#endif
    // The threadsafe style runs the test program afresh for each death check instead of only
    // forking it. The expected messages are regular expressions, hence the escaped star below.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    Engine engine;
    auto& doomed = engine.scene().createObject("doomed");
    Ref<GameObject> stale(doomed);
    Destroy(doomed);
    engine.runFrames(1);
    const Ref<GameObject> never;
    EXPECT_DEATH((void)stale->name(), "operator-> on an empty reference");
    EXPECT_DEATH((void)(*never).name(), "operator\\* on an empty reference");
}

TEST(RandomNumbers, RangesAndReplay) {
    Random::seed(42);
    std::vector<int> first;
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        int v = Random::range(0, 3);
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 3) << "integer ranges exclude their maximum";
        first.push_back(v);
        seen.insert(v);
        float f = Random::range(1.5f, 2.5f);
        ASSERT_GE(f, 1.5f);
        ASSERT_LE(f, 2.5f);
    }
    EXPECT_EQ(seen.size(), 3u);
    EXPECT_EQ(Random::range(5, 5), 5);
    // An empty or reversed range returns its first argument instead of failing.
    EXPECT_EQ(Random::range(5, 2), 5);

    Random::seed(42);
    // The calls must follow the same pattern as in the first pass. The float is drawn and thrown
    // away so that each integer comes at the same place in the sequence.
    for (int i = 0; i < 2000; ++i) {
        ASSERT_EQ(Random::range(0, 3), first[static_cast<std::size_t>(i)]) << "the same seed must replay";
        (void)Random::range(1.5f, 2.5f);
    }
}
