// The walking enemy in the real "Game" scene; hits are called directly, as an
// arrow would call them.

#include <gtest/gtest.h>

#include "EnemyKit.h"
#include "ReuseKit.h"
#include "engine/animation/Animator.h"
#include "engine/render/Drawable.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Button.h"
#include "game/battle/BattleTags.h"
#include "game/battle/Ragdoll.h"
#include "game/content/Arrows.h"
#include "game/content/TemplateNames.h"

using namespace battletest;
using game::EnemyManager;

// Puts enemies through hits, animation, freezing, fire, the tower, traps and reuse, and checks the
// state each leaves behind. The battle cases build a new fixture each time, set public fields such
// as lives and damage, trigger a reaction directly or let the enemy walk into it, then step
// simulated time with run or runUntil. Results are read from the enemy and from two battle
// counters: enemyNo goes up as enemies are released, totalEnemy goes down as they die. The reuse
// cases at the end need no battle: they work on a bare Field, mostly through its object pool.
TEST(EnemyHits, ALethalHitIsOneThatWouldLeaveLessThanOneLife) {
    const struct {
        int lives, damage;
        char part;
        bool dies;
        float left;
    } cases[] = {
        {10, 9, 'h', false, 1.0f}, {10, 10, 'h', true, 0.0f}, {10, 9, 'c', false, 1.0f},
        {10, 10, 'c', true, 0.0f}, {10, 9, 'l', false, 1.0f}, {10, 11, 'l', true, 0.0f},
    };
    // Both sides of the limit are tried for each body part: 10 lives less 9 leaves exactly 1 and
    // the enemy survives, while 10 less 10 leaves 0 and it dies.
    for (const auto& c : cases) {
        Released r;
        EnemyManager& e = r.enemy();
        e.lives = static_cast<float>(c.lives);
        e.headDamage = e.chestDamage = e.legDamage = c.damage;
        hitPart(r.b, e, c.part);
        EXPECT_EQ(e.dead(), c.dies) << c.part << " " << c.lives << "/" << c.damage;
        if (!c.dies) {
            EXPECT_EQ(e.lives, c.left);
            EXPECT_EQ(e.totalArrow(), 1);
            EXPECT_TRUE(e.healthBar->activeSelf());
            // The fill is measured against startLives, not against the lives set above: with 1
            // life left it shows 1 / startLives.
            EXPECT_FLOAT_EQ(e.healthBarFill->localScale().x, c.left / e.startLives);
        }
    }
}

TEST(EnemyHits, ExperienceIsDividedByTheHitsThatDidNotKill) {
    const struct {
        int hits, xp;
    } cases[] = {{0, 10}, {1, 10}, {2, 5}, {3, 3}};
    // The division is in whole numbers, so 3 hits pay 10 / 3 = 3. With no hits before the kill the
    // full 10 are paid, the same as with one.
    for (const auto& c : cases) {
        Released r;
        EnemyManager& e = r.enemy();
        e.XpPoints = 10;
        // With 100 lives and 1 damage per hit none of the hits in the loop can kill, so each one
        // counts and only die() ends the enemy.
        e.lives = 100;
        e.chestDamage = 1;
        for (int i = 0; i < c.hits; ++i) e.hit();
        e.die(false, false);
        EXPECT_EQ(r.b.ui().EarnedXPPoints, c.xp) << c.hits << " hits";
        EXPECT_EQ(r.b.ui().achievementData.ChestShot, c.hits);
    }
}

// A leg hit sets the speed to 0 at once and gives it back after legHitWaitTime. What it gives back
// depends on earlier hits: an unhurt enemy runs on, one already hit in the chest walks.
TEST(EnemyHits, AStaggerEndsInRunningOrInWalkingAfterAChestHit) {
    for (bool chestFirst : {false, true}) {
        Released r;
        EnemyManager& e = r.enemy();
        e.lives = 100;
        if (chestFirst) e.hit();
        hitPart(r.b, e, 'l');
        EXPECT_EQ(e.currentSpeed(), 0.0f);
        r.b.run(e.legHitWaitTime + 0.05f);
        EXPECT_EQ(e.currentSpeed(), chestFirst ? e.walkSpeed : e.runSpeed);
        EXPECT_FALSE(e.animator()->getBool("Leg Hit"));
    }
}

// A chest hit normally sets the enemy walking. During a stagger it must not do so early: the enemy
// stays where it is until the leg's wait is over, and only the gait it resumes changes from run to
// walk.
TEST(EnemyHits, AChestHitWhileStaggeringKeepsTheEnemyStillThenWalking) {
    Released r;
    EnemyManager& e = r.enemy();
    e.lives = 100;
    hitPart(r.b, e, 'l');
    r.b.run(0.2f);
    // Makes sure the stagger is really playing, so that the chest hit below lands in the middle of
    // it.
    ASSERT_EQ(e.animator()->currentStateName(0), "Leg hit");
    const auto where = e.transform().position();
    e.hit();
    EXPECT_EQ(e.currentSpeed(), 0.0f);
    r.b.run(0.3f);
    EXPECT_EQ(e.transform().position(), where);
    // 0.5 s of the stagger have already passed, so another full wait lies beyond its end, however
    // long legHitWaitTime is.
    r.b.run(e.legHitWaitTime);
    EXPECT_EQ(e.currentSpeed(), e.walkSpeed);
}

TEST(EnemyAnimation, EachReactionPlaysItsStateAndGoesBackToTheGait) {
    // Each case is looked at after its own time, so the way back is tested as well as the
    // reaction: a head hit shows Headshot at 0.1 s and Run again at 0.8 s, or Walk if a chest hit
    // came before it.
    const struct {
        const char* what;
        std::function<void(Released&)> act;
        float seconds;
        const char* state;
    } cases[] = {
        {"unhurt", [](Released&) {}, 0.3f, "Run"},
        {"chest hit", [](Released& r) { r.enemy().hit(); }, 0.4f, "Walk"},
        {"head hit, soon", [](Released& r) { hitPart(r.b, r.enemy(), 'h'); }, 0.1f, "Headshot"},
        {"head hit, later", [](Released& r) { hitPart(r.b, r.enemy(), 'h'); }, 0.8f, "Run"},
        {"chest then head", [](Released& r) { r.enemy().hit(); hitPart(r.b, r.enemy(), 'h'); }, 0.8f, "Walk"},
        {"leg hit, over", [](Released& r) { hitPart(r.b, r.enemy(), 'l'); }, 2.6f, "Run"},
        {"at the tower", [](Released& r) { r.enemy().onContact(*r.b.scene().find("Tower/Tower")); }, 0.4f, "Attack"},
        {"battle over", [](Released& r) { r.b.gm().GameComplete(true); }, 0.5f, "Idle"},
    };
    // Every walking kind's controller, each with clips of its own.
    for (const std::string_view kind : game::templates::kEnemies) {
        if (kind == game::templates::Bomber) continue;
        for (const auto& c : cases) {
            // data() drops the view's length, so the names in kEnemies have to be null-terminated,
            // as views of string literals are.
            Released r(kind.data());
            // Enough lives that the hits in the table cause a reaction instead of a death.
            r.enemy().lives = 100;
            r.enemy().burstSeconds = 0.0f;  // a kind that rests between bursts runs on here
            c.act(r);
            r.b.run(c.seconds);
            EXPECT_EQ(r.enemy().animator()->currentStateName(0), c.state) << kind << ", " << c.what;
        }
    }
}

TEST(EnemyFreeze, LivesDrainWhileFrozenAndTheEnemyWalksOnAfterTheThaw) {
    Released r;
    EnemyManager& e = r.enemy();
    e.lives = 10;
    e.freezeDamage = 2;
    e.freeze = true;
    const auto where = e.transform().position();
    r.b.run(1.0f);
    // freezeDamage counts per second: 2 for 1 s takes 10 lives down to 8. The tolerance covers the
    // frame steps.
    EXPECT_NEAR(e.lives, 8.0f, 0.05f);
    EXPECT_NEAR(e.healthBarFill->localScale().x, e.lives / e.startLives, 1e-4f);
    EXPECT_EQ(e.transform().position(), where);
    EXPECT_EQ(e.animator()->speed(), 0.0f) << "the animation slows to a halt";

    // unfreeze() only starts the thaw. The enemy still stands at 0.9 s, the freeze flag is down by
    // 1.1 s, and the position is compared 0.2 s after that to give it time to move.
    e.unfreeze();
    r.b.run(0.9f);
    EXPECT_EQ(e.transform().position(), where) << "still frozen for 1 s after the thaw begins";
    r.b.run(0.2f);
    EXPECT_FALSE(e.freeze);
    r.b.run(0.2f);
    EXPECT_NE(e.transform().position(), where);
}

// The thaw at the end of a freeze area brings every painted material back to
// its colour from before the freeze, and then ends.
TEST(EnemyFreeze, TheThawBringsBackTheColoursFromBeforeTheFreeze) {
    Released r;
    EnemyManager& e = r.enemy();
    e.lives = 1000;  // the freeze drains nothing that matters here
    // The colours are copied in the order materials() gives them, so that index i can be matched
    // again after the thaw.
    std::vector<std::pair<eng::Ref<eng::Drawable>, std::vector<glm::vec4>>> before;
    for (eng::Drawable* d : e.gameObject().getComponentsInChildren<eng::Drawable>()) {
        std::vector<glm::vec4> colours;
        for (const auto& m : d->materials()) colours.push_back(m.color());
        before.emplace_back(d, std::move(colours));
    }
    // True as soon as one material of a drawable that still exists has exactly the ice colour.
    const auto iceShows = [&] {
        for (const auto& [d, colours] : before)
            if (d)
                for (const auto& m : d->materials())
                    if (m.color() == r.b.gm().IceColor) return true;
        return false;
    };
    ASSERT_NE(r.b.scene().instantiate(game::content::fx::FreezeArea, e.transform().position(), glm::quat(1, 0, 0, 0)),
              nullptr);
    // The three waits follow the freeze in order: painted, thaw begun, thaw ended. The first is
    // needed because an enemy that was never painted would pass the colour comparison below
    // without any thaw.
    ASSERT_TRUE(r.b.runUntil([&] { return e.freeze && iceShows(); }, 3.0f)) << "never painted";
    ASSERT_TRUE(r.b.runUntil([&] { return e.unfreezing; }, 8.0f)) << "the area never thawed it";
    ASSERT_TRUE(r.b.runUntil([&] { return !e.unfreezing; }, 20.0f)) << "the thaw never ended";
    ASSERT_FALSE(e.IsReachToTower);
    for (const auto& [d, colours] : before) {
        ASSERT_TRUE(d);
        const auto materials = d->materials();
        for (std::size_t i = 0; i < colours.size(); ++i)
            EXPECT_LT(glm::distance(materials[i].color(), colours[i]), 1e-3f) << d->gameObject().name() << " " << i;
    }
}

TEST(EnemyFreeze, AFrozenDeathLeavesIceInTheIceColourAndDropsTheArrows) {
    Released r;
    EnemyManager& e = r.enemy();
    // Stands in for an arrow stuck in the chest: a tagged child of that bone. It is read again
    // after the enemy's death, so the death has to detach it.
    auto& arrow = r.b.scene().createObject("Arrow_Normal", e.transform().findDeep("chest"));
    arrow.setTag(game::kArrowTag);
    // Half a life drained at 1 per second lasts no more than about 0.5 s, well within the 1 s run
    // below.
    e.lives = 0.5f;
    e.freezeDamage = 1;
    e.freeze = true;
    // After the run the enemy may be destroyed or parked in a pool, so e is not touched again. The
    // Ref covers the first case and gone() the second.
    const eng::Ref<EnemyManager> ref = &e;
    r.b.run(1.0f);
    ASSERT_TRUE(!ref || eng::gone(ref->gameObject())) << "the drain killed it";
    eng::GameObject* ice = r.b.scene().find("Fx_IceFractured");
    ASSERT_NE(ice, nullptr);
    for (eng::Transform* shard : ice->transform().children())
        EXPECT_EQ(shard->gameObject().getComponent<eng::MeshRenderer>()->material().color(), r.b.gm().IceColor);
    EXPECT_EQ(arrow.transform().parent(), nullptr) << "the arrow falls loose";
    // The ice takes the place of the fallen body, so there must not be both.
    EXPECT_EQ(r.b.inPlay("Body_Grunt"), nullptr);
}

TEST(EnemyFire, ABurningEnemyDiesWithinTwoSecondsAndItsBodyBurns) {
    Released r;
    EnemyManager& e = r.enemy();
    e.HitByFireArrow();
    EXPECT_TRUE(e.FirePE->activeSelf());
    // The release of the second enemy serves as the sign of death, which avoids reading e when its
    // object may already be gone.
    ASSERT_TRUE(r.b.runUntil([&] { return r.b.gm().enemyNo() == 2; }, 2.1f)) << "dead within 2 s";
    eng::GameObject* body = r.b.inPlay("Body_Grunt");
    ASSERT_NE(body, nullptr);
    auto* bones = body->getComponent<game::Ragdoll>();
    EXPECT_TRUE(bones->FirePS->activeInHierarchy());
    // As a child of the chest bone the fire moves with the body as it falls.
    EXPECT_EQ(bones->FirePS->transform().parent(), bones->chest.get());
    r.b.run(2.1f);
    EXPECT_EQ(r.b.inPlay("Body_Grunt"), nullptr) << "the body lies 2 s and vanishes";
}

TEST(EnemyTower, ArrivalReleasesTheNextAndBlowsFallEveryTwoSeconds) {
    Released r;
    EnemyManager& e = r.enemy();
    // TowerHitValue is a percentage, while towerHealth() runs from 1 down to 0: a value of 5 would
    // take 0.05 per blow.
    const float blow = e.TowerHitValue / 100.0f;
    ASSERT_TRUE(r.b.runUntil([&] { return e.IsReachToTower; }, 60.0f)) << "the enemy walks to the tower";
    EXPECT_EQ(r.b.gm().enemyNo(), 2) << "arrival releases the next enemy at once";
    EXPECT_NEAR(r.b.towerHealth(), 1.0f - blow, 1e-5f) << "the first blow falls on contact";
    // The checks at 1.9 s and 2.1 s after contact close in on the second blow, due at 2 s.
    r.b.run(1.9f);
    EXPECT_NEAR(r.b.towerHealth(), 1.0f - blow, 1e-5f);
    r.b.run(0.2f);
    EXPECT_NEAR(r.b.towerHealth(), 1.0f - 2 * blow, 1e-5f);
    r.b.run(0.6f);
    EXPECT_LT(glm::distance(e.transform().position(), r.b.gm().EnemyTowerPos1->position()), 0.05f);

    // This enemy already released its successor on arrival. A second release at its death would
    // put one enemy too many on the path, so only totalEnemy may change.
    e.die(false, false);
    EXPECT_EQ(r.b.gm().enemyNo(), 2) << "its death releases nobody";
    EXPECT_EQ(r.b.gm().totalEnemy(), 2);

    // Every later arrival stands at the second attack position.
    EnemyManager& next = *r.b.enemies().at(0);
    ASSERT_TRUE(r.b.runUntil([&] { return next.IsReachToTower; }, 60.0f));
    r.b.run(0.6f);
    EXPECT_LT(glm::distance(next.transform().position(), r.b.gm().EnemyTowerPos2->position()), 0.05f);
}

TEST(EnemyTraps, ARockHoldsTheEnemyAndKillsItASecondLater) {
    Released r;
    EnemyManager& e = r.enemy();
    // The traps are indexed by spawn path, so this is the rock on the path now in use.
    auto& rock = *r.b.gm().TrapRock[r.b.gm().CurrentSP];
    rock.setActive(true);
    e.onContact(rock);
    EXPECT_FALSE(rock.activeSelf());
    // The flag also marks an enemy held by a rock, so it does not prove that the enemy is at the
    // tower. Unlike a real arrival, being held releases nobody.
    EXPECT_TRUE(e.IsReachToTower);
    e.onContact(rock);  // a second touch does nothing
    const auto where = e.transform().position();
    r.b.run(0.9f);
    EXPECT_FALSE(e.dead());
    EXPECT_EQ(e.transform().position(), where);
    r.b.run(0.2f);
    EXPECT_EQ(r.b.gm().enemyNo(), 2) << "the rock's kill releases the next enemy";
}

TEST(EnemyTraps, AnEnemyHeldByARockAndShotDeadReleasesTheNext) {
    Released r;
    EnemyManager& e = r.enemy();
    auto& rock = *r.b.gm().TrapRock[r.b.gm().CurrentSP];
    rock.setActive(true);
    e.onContact(rock);
    r.b.run(0.3f);
    // The rock's own kill, due 1 s after contact, is still pending here. The arrow's kill has to
    // release the next enemy, and by 1.3 s the rock must not have counted the same death again:
    // both counters stand at 2.
    e.hit(false);  // an arrow kills it while the rock holds it
    r.b.run(1.0f);
    EXPECT_EQ(r.b.gm().totalEnemy(), 2);
    EXPECT_EQ(r.b.gm().enemyNo(), 2) << "without a release the battle would wait for ever";
}

TEST(EnemyTraps, ABombBlowsUpTheEnemyThatStepsOnIt) {
    Released r;
    EnemyManager& e = r.enemy();
    auto& bomb = *r.b.gm().TrapBomb[r.b.gm().CurrentSP];
    bomb.setActive(true);
    e.onContact(bomb);
    EXPECT_FALSE(bomb.activeSelf());
    r.b.run(0.05f);
    EXPECT_EQ(r.b.gm().totalEnemy(), 2) << "the explosion killed it";
    EXPECT_EQ(r.b.gm().enemyNo(), 2);
}

// The traps as the scene lays them: an enemy walking down its path runs into them.
TEST(EnemyTraps, LaidAndDroppedTrapsStopTheEnemiesThatWalkIntoThem) {
    // Both columns number the traps alike: 0 is the spikes, 1 the rock, 2 the bomb.
    const struct {
        const char* what;
        int laid;     // trap laid on the first path before the battle, or -1
        int dropped;  // trap dropped from the bar once the battle runs, or -1
    } cases[] = {{"rolling rock", 1, -1}, {"bomb", 2, -1}, {"spikes", -1, 0}, {"dropped bomb", -1, 2}};
    for (const auto& c : cases) {
        Battle b;
        b.singleKindLevel("Enemy_Brute", 3);  // slow and tough: only the trap kills it
        b.gm().playerData.weapon.Traps = {1, 1, 1};
        b.gm().playerData.ExperienceLevel = 5;
        b.begin();
        if (c.laid >= 0) b.gm().PlaceTrap(c.laid);
        b.gm().BtnPlayGame();
        b.run(2.1f);
        ASSERT_EQ(b.alive(), 1) << c.what;
        if (c.dropped >= 0) b.gm().TrapSetActive(c.dropped);
        // A Ref, because the enemy is destroyed or parked while the wait below keeps asking about
        // it.
        const eng::Ref<EnemyManager> first = b.enemies()[0];
        ASSERT_TRUE(b.runUntil([&] { return !first || eng::gone(first->gameObject()); }, 30.0f)) << c.what << " kills the enemy on its way";
        // An arrival strikes at once, so untouched health shows that the trap killed the enemy on
        // its way.
        EXPECT_EQ(b.towerHealth(), 1.0f) << c.what << ": it never reached the tower";
        EXPECT_EQ(b.gm().totalEnemy(), 2) << c.what;
        EXPECT_EQ(b.gm().enemyNo(), 2) << c.what << ": its death releases the next";
        if (c.laid == 1) {
            EXPECT_FALSE(b.gm().TrapRock[b.gm().firstSP()]->activeSelf()) << "the rock is used up";
        }
        if (c.laid == 2) {
            EXPECT_FALSE(b.gm().TrapBomb[b.gm().firstSP()]->activeSelf()) << "the bomb is used up";
        }
    }
}

// Reuse from an object pool.
namespace reusetest {
namespace {

TEST(EnemyReuse, AReusedEnemyIsTheFreshCopyItStandsIn) {
    Field f;
    auto& pool = f.scene().system<eng::ObjectPool>();
    // The pool recycles only the templates it was told to keep, so this comes before the first
    // take.
    pool.keep(kGrunt);
    eng::GameObject* first = pool.take(kGrunt, {2, 0, 30}, glm::quat(1, 0, 0, 0));
    ASSERT_NE(first, nullptr);
    auto* enemy = first->getComponent<game::EnemyManager>();
    pool.keep(enemy->ragdoll);
    liveAndDie(f, *enemy);
    // Seen as a dying enemy for the rest of the frame, then parked.
    EXPECT_TRUE(first->activeSelf());
    f.run(1);
    EXPECT_FALSE(first->activeSelf());
    EXPECT_EQ(pool.parked(kGrunt), 1);

    const glm::vec3 at{-3, 0, 25};
    const glm::quat facing = eng::quatFromEuler({0, 160, 0});
    eng::GameObject* again = pool.take(kGrunt, at, facing);
    EXPECT_EQ(again, first) << "the parked copy is taken again";
    // Instantiating directly goes round the pool, which makes this a new build to measure the
    // reused copy against.
    eng::GameObject& fresh = f.scene().instantiate(*eng::TemplateRegistry::find(kGrunt), at, facing);
    f.run(1);
    expectSameTree(*again, fresh);
    expectSameEnemy(*again->getComponent<game::EnemyManager>(), *fresh.getComponent<game::EnemyManager>());
    // And they go on alike: the same walk, the same animation, the same reactions.
    f.run(30);
    expectSameTree(*again, fresh);
    again->getComponent<game::EnemyManager>()->hit();
    fresh.getComponent<game::EnemyManager>()->hit();
    f.run(30);
    expectSameTree(*again, fresh);
    expectSameEnemy(*again->getComponent<game::EnemyManager>(), *fresh.getComponent<game::EnemyManager>());
}

TEST(EnemyReuse, ALegHitOfAnEarlierLifeDoesNotWakeTheNextOne) {
    Field f;
    auto& pool = f.scene().system<eng::ObjectPool>();
    pool.keep(kGrunt);
    eng::GameObject* go = pool.take(kGrunt, {0, 0, 30}, glm::quat(1, 0, 0, 0));
    ASSERT_NE(go, nullptr);
    f.run(5);
    // The hit sequence belongs to this separate object, so parking the enemy does not stop it.
    auto& runner = f.scene().createObject("runner").addComponent<ArrowStandIn>();
    auto* e = go->getComponent<game::EnemyManager>();
    e->legDamage = 1;
    e->legHitWaitTime = 1.0f;  // 60 frames
    runner.StartSequence(e->legHit());  // its wait outlives this life
    f.run(5);
    e->die(false, false);
    f.run(1);
    // The test needs the very same copy back, and e stays valid because of it.
    ASSERT_EQ(pool.take(kGrunt, {0, 0, 30}, glm::quat(1, 0, 0, 0)), go);
    f.run(5);
    runner.StartSequence(e->legHit());  // the new life stands for its own hit
    // Counted from the first hit, the second comes after 5 + 1 + 5 = 11 frames, and 55 more make
    // 66: past the first wait's end at 60, before the second's at 71.
    f.run(55);  // past the first hit's 60 frames, within the second's
    EXPECT_EQ(e->currentSpeed(), 0.0f) << "the first life's hit ended and set it running";
}

TEST(EnemyReuse, WithoutAPoolSpawnAndDespawnBuildAndDestroy) {
    Field f;
    eng::GameObject* plain = eng::spawn(f.scene(), kGrunt, {0, 0, 10}, glm::quat(1, 0, 0, 0));
    ASSERT_NE(plain, nullptr);
    // findSystem only looks, while system() below creates the pool if there is none.
    EXPECT_EQ(f.scene().findSystem<eng::ObjectPool>(), nullptr) << "spawning sets up no pool";
    eng::despawn(*plain);
    EXPECT_TRUE(plain->destroyPending());

    // A pool that does not keep the template, or an object it did not make.
    auto& pool = f.scene().system<eng::ObjectPool>();
    eng::GameObject* other = eng::spawn(f.scene(), kGrunt, {0, 0, 12}, glm::quat(1, 0, 0, 0));
    EXPECT_FALSE(pool.owns(*other));
    // A refused release leaves the object alone, so despawn can still destroy it.
    EXPECT_FALSE(pool.release(*other));
    eng::despawn(*other);
    EXPECT_TRUE(other->destroyPending());
    EXPECT_EQ(eng::spawn(f.scene(), "No_Such_Template", {}, glm::quat(1, 0, 0, 0)), nullptr);
    f.run(1);
    EXPECT_EQ(pool.built(), 0);
}

}  // namespace
}  // namespace reusetest
