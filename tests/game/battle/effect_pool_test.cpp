// The battle's short-lived effects and the copies it builds ahead: an effect
// taken again from the pool is the fresh one it stands in for, lives its own
// time, comes back a root whatever it hung from, and a battle's frames build
// no copy that its pool was given ahead.
#include <gtest/gtest.h>

#include <string>

#include "BattleFixture.h"
#include "ReuseKit.h"
#include "engine/core/ObjectTemplate.h"
#include "engine/physics/Collider.h"
#include "engine/runtime/ObjectPool.h"
#include "game/content/Effects.h"

namespace reusetest {
namespace {

namespace fx = game::content::fx;

// Frames until the pool has the copy back, or -1 within `most` frames.
int framesUntilParked(Field& f, const eng::GameObject& copy, int most = 600) {
    for (int i = 1; i <= most; ++i) {
        f.run(1);
        if (eng::gone(copy) && !copy.activeSelf()) return i;
    }
    return -1;
}

TEST(EffectReuse, AnEffectTakenAgainIsTheFreshOneAndLivesItsOwnTime) {
    for (const std::string_view name : {fx::Explosion, fx::Blood, fx::DeathPuff}) {
        SCOPED_TRACE(std::string(name));
        Field f;
        auto& pool = f.scene().system<eng::ObjectPool>();
        pool.keep(name);
        eng::GameObject* first = eng::spawn(f.scene(), name, {0, 0, 5}, glm::quat(1, 0, 0, 0));
        ASSERT_NE(first, nullptr);
        const int life = framesUntilParked(f, *first);
        ASSERT_GT(life, 0) << "the effect never went back to the pool";

        // A grunt within the blast's range: the reused blast must kill it too.
        auto* grunt = f.scene().instantiate(kGrunt, glm::vec3(6, 0, 20), glm::quat(1, 0, 0, 0))
                          ->getComponent<game::EnemyManager>();
        const eng::Ref<game::EnemyManager> target(grunt);
        f.run(2);
        const glm::vec3 at = grunt->transform().position();
        eng::GameObject* again = eng::spawn(f.scene(), name, at, glm::quat(1, 0, 0, 0));
        ASSERT_EQ(again, first) << "the parked copy is taken";
        eng::GameObject& fresh = *f.scene().instantiate(name, at, glm::quat(1, 0, 0, 0));
        f.run(1);
        expectSameTree(*again, fresh);
        if (auto* sphere = fresh.getComponent<eng::SphereCollider>()) {
            auto* reused = again->getComponent<eng::SphereCollider>();
            EXPECT_EQ(reused->enabled(), sphere->enabled()) << "the blast's sphere is on again";
            EXPECT_EQ(reused->radius(), sphere->radius()) << "and grows from its built size";
            EXPECT_TRUE(!target || target->dead()) << "the reused blast kills as the first did";
        }
        EXPECT_EQ(framesUntilParked(f, *again), life - 1) << "its time counts from its new start";
    }
}

TEST(EffectReuse, ALifeHandedBackEarlyLeavesTheNextItsFullTime) {
    Field f;
    auto& pool = f.scene().system<eng::ObjectPool>();
    pool.keep(fx::Blood);
    eng::GameObject* blood = eng::spawn(f.scene(), fx::Blood, {0, 1, 5}, glm::quat(1, 0, 0, 0));
    ASSERT_NE(blood, nullptr);
    f.run(30);
    eng::despawn(*blood);  // its first life cut short, its delayed return still pending
    f.run(1);
    ASSERT_EQ(eng::spawn(f.scene(), fx::Blood, {0, 1, 6}, glm::quat(1, 0, 0, 0)), blood);
    const int life = pool.lifeOf(*blood);
    // The first life's 1.5 s run out here; the second has 30 frames to go.
    f.run(static_cast<int>(1.5f / kFrame) - 30 + 2);
    EXPECT_EQ(pool.lifeOf(*blood), life) << "the first life's return ended the second";
    EXPECT_TRUE(blood->activeSelf());
    EXPECT_GT(framesUntilParked(f, *blood), 20);
}

TEST(EffectReuse, ACopyComesBackARootWhateverItHungFrom) {
    Field f;
    auto& pool = f.scene().system<eng::ObjectPool>();
    pool.keep(fx::Blood);
    auto& arrow = f.scene().createObject("Arrow");
    arrow.transform().setPosition({3, 1, 8});
    eng::GameObject* blood = eng::spawn(f.scene(), fx::Blood, {3, 1, 8}, glm::quat(1, 0, 0, 0));
    blood->transform().setParent(&arrow.transform(), true);
    ASSERT_GT(framesUntilParked(f, *blood), 0);
    EXPECT_EQ(blood->transform().parent(), nullptr) << "parked under the arrow, it would die with it";
    eng::Destroy(arrow);
    f.run(1);
    const glm::vec3 there{-2, 1, 4};
    ASSERT_EQ(eng::spawn(f.scene(), fx::Blood, there, glm::quat(1, 0, 0, 0)), blood);
    EXPECT_EQ(blood->transform().parent(), nullptr);
    expectSameVec(blood->transform().position(), there, "taken again where asked");

    // Out, it is destroyed with what it hangs from: the pool never hands it out again.
    auto& other = f.scene().createObject("Arrow");
    blood->transform().setParent(&other.transform(), true);
    eng::Destroy(other);
    f.run(1);
    const int built = pool.built();
    eng::GameObject* next = eng::spawn(f.scene(), fx::Blood, there, glm::quat(1, 0, 0, 0));
    ASSERT_NE(next, nullptr);
    EXPECT_FALSE(next->destroyPending());
    EXPECT_EQ(pool.built(), built + 1) << "a fresh copy, not the destroyed one";
}

}  // namespace
}  // namespace reusetest

namespace battletest {
namespace {

TEST(BattlePool, ABattleBuildsItsCopiesAsItOpensAndNoneInItsFrames) {
    Battle b;
    b.singleKindLevel("Enemy_Grunt", 4);
    b.begin();
    auto& pool = *b.scene().findSystem<eng::ObjectPool>();
    EXPECT_EQ(pool.parked("Enemy_Grunt"), game::GameManager::kEnemyCopiesAhead);
    EXPECT_GT(pool.parked(game::content::fx::Blood), 0) << "what the enemies spawn is built with them";
    const int built = pool.built();
    // Each enemy hit, then killed a couple of seconds after it comes out: the
    // next comes in the frame of the death, while the dead one's copy is still
    // out, and each leaves a body lying as the next one walks, then a puff.
    for (int killed = 0; killed < 4; ++killed) {
        ASSERT_TRUE(b.runUntil([&] { return b.alive() > 0; }, 10.0f)) << killed;
        game::EnemyManager& e = *b.enemies()[0];
        b.run(2.0f);
        eng::spawn(b.scene(), e.bloodEffect, e.transform().position(), glm::quat(1, 0, 0, 0));
        e.die(false, false);
    }
    b.run(3.0f);
    EXPECT_EQ(b.outcome(), "won");
    EXPECT_EQ(pool.built(), built) << "a frame of the battle built a copy";
    EXPECT_GT(pool.reused(), 8);
}

}  // namespace
}  // namespace battletest
