// What sets two walking kinds apart from the rest, in the real "Game" scene:
// the giant's tower shield and the skirmisher's sprints in bursts.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ArcherKit.h"
#include "EnemyKit.h"
#include "ReuseKit.h"
#include "engine/animation/Animator.h"
#include "engine/audio/AudioSource.h"
#include "game/content/Effects.h"
#include "game/content/TemplateNames.h"

namespace {

namespace templates = game::templates;
using game::EnemyManager;

// ---------------------------------------------------------------- the giant's shield

using GiantShield = archertest::StillField;

// Each row shoots a fresh giant from 10 units away and checks which part stopped the arrow. The
// chest is tried from both sides: from the front the shield takes the arrow and no lives are lost,
// from behind the same aim costs chestDamage. The triple arrow shows that even its instant kill is
// stopped by the shield but not by an aim at the head.
TEST_F(GiantShield, TakesArrowsFromTheFrontAtTheChestAndLeavesHeadLegsAndBackOpen) {
    const struct {
        const char* what;
        std::string_view arrow;
        const char* aim;  // the body part aimed at
        float side;       // -1: from in front of the giant, +1: from behind it
        const char* struck;
        int EnemyManager::*damage;  // nullptr: no lives lost
        bool dies;
    } cases[] = {
        {"chest, from the front", templates::ArrowNormal, EnemyManager::kChest, -1, "shield", nullptr, false},
        {"chest, from behind", templates::ArrowNormal, EnemyManager::kChest, 1, EnemyManager::kChest,
         &EnemyManager::chestDamage, false},
        {"head, from the front", templates::ArrowNormal, EnemyManager::kHead, -1, EnemyManager::kHead,
         &EnemyManager::headDamage, false},
        {"legs, from the front", templates::ArrowNormal, EnemyManager::kLegs, -1, EnemyManager::kLegs,
         &EnemyManager::legDamage, false},
        {"a triple arrow into the shield", templates::ArrowThree, EnemyManager::kChest, -1, "shield", nullptr, false},
        {"a triple arrow into the head", templates::ArrowThree, EnemyManager::kHead, -1, EnemyManager::kHead, nullptr,
         true},
    };
    int i = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Facing -z, as enemies face the tower: its front looks down -z.
        EnemyManager& giant = enemyAt(templates::EnemyGiant, archertest::spot(i++));
        // The reference is valid just as long as the giant exists, so the Ref is checked before
        // anything is read through it after the shot.
        const eng::Ref<EnemyManager> ref = giant;
        const float lives = giant.lives;
        const int chestShots = battle.ui().achievementData.ChestShot;
        const glm::vec3 target = partCentre(giant, c.aim);
        // With side -1 the arrow starts at z - 10, in front of a giant that looks down -z; with +1
        // it starts at z + 10, behind its back.
        const eng::Ref<game::Arrow> arrow = launch(c.arrow, target + glm::vec3(0, 0, 10.0f * c.side), target);
        battle.run(0.5f);
        ASSERT_TRUE(arrow);
        ASSERT_FALSE(arrow->flying);
        EXPECT_EQ(arrow->struckName(), c.struck);
        // A killed giant may already be destroyed or may still be there marked dead, and both
        // count. Skipping the rest of the row avoids reading lives through a reference that may no
        // longer be valid.
        if (c.dies) {
            EXPECT_TRUE(!ref || ref->dead());
            continue;
        }
        ASSERT_TRUE(ref);
        EXPECT_FALSE(giant.dead());
        EXPECT_FLOAT_EQ(giant.lives, lives - (c.damage ? static_cast<float>(giant.*c.damage) : 0.0f));
        // Making a std::string compares the text; two char pointers would compare addresses.
        if (c.struck == std::string("shield")) {
            EXPECT_EQ(battle.ui().achievementData.ChestShot, chestShots) << "no hit is counted";
            EXPECT_EQ(arrow->transform().find(game::content::fx::Blood), nullptr) << "a shield does not bleed";
            EXPECT_FLOAT_EQ(arrow->audioSource->pitch(), 3.0f) << "the thud of an arrow in wood";
        }
    }
}

// On death the giant is replaced by a separate body with a shield of its own. The arrow must move
// from the one shield to the other before the giant is destroyed, or it would be destroyed along
// with it.
TEST_F(GiantShield, AnArrowInTheShieldFallsWithTheBodyAndStaysWhereItStruck) {
    EnemyManager& giant = enemyAt(templates::EnemyGiant, archertest::spot(0));
    const glm::vec3 target = partCentre(giant, EnemyManager::kChest);
    const eng::Ref<game::Arrow> arrow = launch(templates::ArrowNormal, target - glm::vec3(0, 0, 10.0f), target);
    ASSERT_TRUE(untilStruck(arrow));
    ASSERT_EQ(arrow->struckName(), EnemyManager::kShield);
    // Taken before the death, to show that the change of parent doesn't shift the arrow.
    const glm::vec3 struckAt = arrow->transform().position();

    giant.die(false, false);
    eng::GameObject* body = giant.newRagdoll().get();
    ASSERT_NE(body, nullptr);
    // The body's shield is found by the same name as the giant's, but it is a different transform,
    // so the parent check below proves the move.
    eng::Transform* bodyShield = body->transform().findDeep(EnemyManager::kShield);
    ASSERT_NE(bodyShield, nullptr) << "the body carries the shield too";
    EXPECT_EQ(arrow->transform().parent(), bodyShield);
    EXPECT_LT(glm::distance(arrow->transform().position(), struckAt), 0.01f) << "the body took the giant's pose";
    battle.run(0.1f);  // the giant is gone, the body falls
    ASSERT_TRUE(arrow) << "the arrow went with the giant";
    EXPECT_EQ(arrow->transform().parent(), bodyShield);
}

// ---------------------------------------------------------------- ice of a frozen death

// The scale of each ice fragment a kind leaves when the freeze drains it to death.
std::vector<float> shardScales(const char* kind) {
    battletest::Released r(kind);
    EnemyManager& e = r.enemy();
    // Half a life against a freeze damage of 1 lets the drain kill within the second that is run.
    // Both values are set before the freeze starts, so that it drains with them from the
    // beginning.
    e.lives = 0.5f;
    e.freezeDamage = 1;
    e.freeze = true;
    r.b.run(1.0f);
    std::vector<float> scales;
    // If no ice was left the result is empty, which the caller has to rule out. The scale read is
    // the one in the world, so enlarging the parent of the fragments counts as well as enlarging
    // each fragment.
    if (eng::GameObject* ice = r.b.scene().find(std::string(game::content::fx::IceFractured)))
        for (eng::Transform* shard : ice->transform().children()) scales.push_back(shard->lossyScale().x);
    return scales;
}

// The two sizes are asserted before the loops, because a loop over an empty list would pass
// without checking anything.
TEST(FrozenDeath, TheIceIsAGruntsSizeOnAGruntAndLargerOnAGiant) {
    const std::vector<float> grunt = shardScales(templates::EnemyGrunt.data());
    const std::vector<float> giant = shardScales(templates::EnemyGiant.data());
    ASSERT_FALSE(grunt.empty());
    ASSERT_EQ(giant.size(), grunt.size()) << "the same fragments, only larger";
    for (float s : grunt) EXPECT_FLOAT_EQ(s, 1.0f) << "a grunt's ice is as it always was";
    for (float s : giant) EXPECT_GT(s, 1.4f) << "a giant's ice is sized to its body";
}

// ---------------------------------------------------------------- the skirmisher's bursts

using battletest::hitPart;
using battletest::kFrame;
using battletest::Released;

// A skirmisher just released, its bursts set by the test.
struct Skirmisher : Released {
    // Burst and rest have different lengths, so a test that measures one can't pass by measuring
    // the other.
    static constexpr float kBurst = 1.0f;
    static constexpr float kRest = 0.6f;
    Skirmisher() : Released(templates::EnemySkirmisher.data()) {
        EnemyManager& e = enemy();
        e.burstSeconds = kBurst;
        e.restSeconds = kRest;
        // With 100 lives and 1 damage for a leg or chest hit, the skirmisher survives the hits
        // these tests give it.
        e.lives = 100;
        e.legDamage = e.chestDamage = 1;
    }
    float headHeight() { return enemy().transform().findDeep(EnemyManager::kHead)->position().y; }
    float barHeight() { return enemy().healthBar->transform().position().y; }
    // Frames until resting() turns to `to`; -1 if it does not within `seconds`.
    int framesUntilResting(bool to, float seconds) {
        // The state is looked at after each frame, so the result includes the frame in which it
        // changed. If the state already holds, the answer is 1, not 0. The added frame makes up
        // for the fraction lost in the cast.
        for (int n = 1; n <= static_cast<int>(seconds / kFrame) + 1; ++n) {
            b.engine().frame(kFrame);
            if (enemy().resting() == to) return n;
        }
        return -1;
    }
};

// One full cycle is followed: the rest of the first burst, a rest, and then a whole second burst
// that is measured in time and in distance. The first burst can't be measured in full, since half
// a second of it is spent reading the sprinting pose.
TEST(SkirmisherBursts, ItSprintsThenCrouchesStillWithItsHeadDownThenSprintsAgain) {
    Skirmisher s;
    EnemyManager& e = s.enemy();
    s.b.run(0.5f);
    const float sprintingHead = s.headHeight();
    EXPECT_EQ(e.currentSpeed(), e.runSpeed);

    // The first burst ends within its length (it began at the release).
    ASSERT_GT(s.framesUntilResting(true, Skirmisher::kBurst), 0);
    EXPECT_EQ(e.currentSpeed(), 0.0f);
    EXPECT_TRUE(e.animator()->getBool("Resting"));
    // Compared exactly after 0.4 s, so even a slow slide during the crouch would fail.
    const glm::vec3 stoppedAt = e.transform().position();
    s.b.run(0.4f);
    EXPECT_EQ(e.transform().position(), stoppedAt) << "it stands still while it crouches";
    EXPECT_EQ(e.animator()->currentStateName(0), "Crouch");
    EXPECT_LT(s.headHeight(), 0.75f * sprintingHead) << "the crouch takes its head down";

    // The rest lasts its length, to the frame; then a whole burst at full speed.
    const int rest = s.framesUntilResting(false, Skirmisher::kRest) + static_cast<int>(0.4f / kFrame);
    // The 0.4 s already spent crouching are added to the frames counted afterwards: 0.4 + about
    // 0.2 gives the 0.6 of kRest, with one and a half frames to spare for rounding.
    EXPECT_NEAR(rest * kFrame, Skirmisher::kRest, 1.5f * kFrame);
    const glm::vec3 burstFrom = e.transform().position();
    // Allowing twice the burst lets one that is too long fail below with its real length, where a
    // tighter limit would just give -1.
    const int burst = s.framesUntilResting(true, 2.0f * Skirmisher::kBurst);
    EXPECT_NEAR(burst * kFrame, Skirmisher::kBurst, 1.5f * kFrame);
    // At full speed for one second it covers runSpeed * 1, give or take two frames of running. A
    // slow start after the crouch would fall short of that.
    EXPECT_NEAR(glm::length(e.transform().position() - burstFrom), e.runSpeed * Skirmisher::kBurst,
                e.runSpeed * 2.0f * kFrame);
    s.b.run(0.3f);
    EXPECT_EQ(e.animator()->currentStateName(0), "Crouch");
}

// The bar is measured against the ground and against the head: it has to sink with the crouch,
// stay above the head without a wider gap, and return to its old height.
TEST(SkirmisherBursts, ItsHealthBarComesDownWithTheCrouchAndBackUpWithTheSprint) {
    Skirmisher s;
    EnemyManager& e = s.enemy();
    s.b.run(0.5f);
    const float standingBar = s.barHeight();
    const float standingGap = standingBar - s.headHeight();
    ASSERT_GT(s.framesUntilResting(true, Skirmisher::kBurst), 0);
    // This is the first frame of the rest, so a bar that has already gone half of restBarDrop has
    // jumped.
    EXPECT_GT(s.barHeight(), standingBar - 0.5f * e.restBarDrop) << "it eases down, not in one jump";
    s.b.run(0.4f);
    const float crouchedBar = s.barHeight();
    EXPECT_LT(crouchedBar, standingBar - 0.3f) << "the bar comes down with the body";
    EXPECT_GT(crouchedBar, s.headHeight()) << "and stays over the crouched head";
    EXPECT_LT(crouchedBar - s.headHeight(), standingGap + 0.15f) << "no higher over it than over a standing head";
    ASSERT_GT(s.framesUntilResting(false, Skirmisher::kRest), 0);
    // Coming back up is eased too, so the height is compared a little after the sprint has begun.
    s.b.run(0.3f);
    EXPECT_NEAR(s.barHeight(), standingBar, 1e-4f) << "back at its height with the sprint";
}

// A hit taken during the rest must neither end it nor get lost. The leg hit leaves the enemy
// running afterwards, the chest hit leaves it walking, and both gaits appear once the rest is
// over.
TEST(SkirmisherBursts, HitsTakenWhileItCrouchesShowOnlyWhenItSprintsAgain) {
    const struct {
        char part;
        const char* then;  // the gait it sprints on in
        bool walking;
    } cases[] = {{'l', "Run", false}, {'c', "Walk", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.part);
        Skirmisher s;
        EnemyManager& e = s.enemy();
        e.legHitWaitTime = 0.2f;  // the stagger ends well inside the rest
        ASSERT_GT(s.framesUntilResting(true, 2.0f * Skirmisher::kBurst), 0);
        const glm::vec3 stoppedAt = e.transform().position();
        hitPart(s.b, e, c.part);
        // After 0.35 s the stagger of 0.2 s is over while the rest of 0.6 s is not, which is the
        // moment when the end of the stagger could wrongly restore the speed.
        s.b.run(0.35f);
        EXPECT_EQ(e.currentSpeed(), 0.0f) << "the end of a stagger does not cut the rest short";
        EXPECT_EQ(e.transform().position(), stoppedAt);
        ASSERT_GT(s.framesUntilResting(false, Skirmisher::kRest), 0);
        EXPECT_EQ(e.currentSpeed(), c.walking ? e.walkSpeed : e.runSpeed);
        s.b.run(0.4f);
        EXPECT_EQ(e.animator()->currentStateName(0), c.then);
        // Of the 0.4 s just run, at least 0.3 s worth of distance is required, which leaves some
        // room for getting going.
        EXPECT_GT(glm::length(e.transform().position() - stoppedAt), 0.3f * e.currentSpeed());
    }
}

// It is frozen halfway through a burst. If the clock went on, 3 s would outlast the 1.0 + 0.6 of a
// whole cycle, and what is left of the burst would no longer match.
TEST(SkirmisherBursts, TheClockOfTheBurstsStandsStillWhileItIsFrozen) {
    Skirmisher s;
    EnemyManager& e = s.enemy();
    s.b.run(0.5f);
    e.freeze = true;
    s.b.run(3.0f);  // longer than a burst and a rest together
    EXPECT_FALSE(e.resting());
    e.freeze = false;
    // What was left of the burst, about half of it.
    const int left = s.framesUntilResting(true, Skirmisher::kBurst);
    ASSERT_GT(left, 0);
    // About 1.0 - 0.5 = 0.5 s must remain, less two frames, and three frames either way are
    // accepted.
    EXPECT_NEAR(left * kFrame, Skirmisher::kBurst - 0.5f - 2 * kFrame, 3.0f * kFrame);
}

// The pool hands out the same object again, so whatever the crouch changed has to be undone: the
// resting state, the speed, the animator flag, the height of the bar and the burst clock.
TEST(SkirmisherBursts, APooledSkirmisherThatDiedCrouchingComesBackSprinting) {
    reusetest::Field f;
    auto& pool = f.scene().system<eng::ObjectPool>();
    const std::string kind(templates::EnemySkirmisher);
    pool.keep(kind);
    eng::GameObject* go = pool.take(kind, {0, 0, 40}, glm::quat(1, 0, 0, 0));
    ASSERT_NE(go, nullptr);
    auto* e = go->getComponent<EnemyManager>();
    eng::Transform& bar = e->healthBar->transform();
    const float barTop = bar.localPosition().y;
    // The kind's own burst length is used here, with five frames on top to be past its end in
    // spite of rounding.
    const int toRest = static_cast<int>(e->burstSeconds / kFrame) + 5;
    f.run(toRest + 12);  // into the crouch, the health bar down with it
    ASSERT_TRUE(e->resting());
    ASSERT_LT(bar.localPosition().y, barTop - 0.3f);
    e->die(false, false);
    f.run(1);
    // Getting the same pointer back proves that this is the reused copy; a newly built one would
    // pass the checks below without showing anything.
    ASSERT_EQ(pool.take(kind, {0, 0, 40}, glm::quat(1, 0, 0, 0)), go);
    f.run(1);
    EXPECT_FALSE(e->resting());
    EXPECT_EQ(e->currentSpeed(), e->runSpeed);
    EXPECT_FALSE(e->animator()->getBool("Resting"));
    EXPECT_NEAR(bar.localPosition().y, barTop, 1e-4f) << "its health bar is back over a standing head";
    // And its next rest comes a whole burst after the new release.
    f.run(toRest - 10);
    // For a burst of N frames toRest is N + 5, so 1 + (N + 5 - 10) = N - 4 frames have passed
    // since the release and it must still sprint. Ten more make N + 6, when it must rest. Time
    // left over from the first life would bring the rest too early.
    EXPECT_FALSE(e->resting());
    f.run(10);
    EXPECT_TRUE(e->resting());
}

}  // namespace
