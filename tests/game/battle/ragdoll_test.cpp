// The bodies enemies leave in the real "Game" scene.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "EnemyKit.h"
#include "ReuseKit.h"
#include "engine/animation/Animator.h"
#include "game/battle/BattleTags.h"
#include "game/battle/Ragdoll.h"

using namespace battletest;
using game::EnemyManager;

// Both values of IsNoDeadEffect run through the same steps in a fresh scene, because the flag may
// change only the puff at the end, not the pose, the arrows or the time the body lies.
TEST(EnemyDeath, TheBodyTakesThePoseAndTheStuckArrowsThenLiesTwoSeconds) {
    for (bool noDeadEffect : {false, true}) {
        Released r;
        EnemyManager& e = r.enemy();
        r.b.run(0.3f);  // mid-stride: the bones are out of their rest pose
        // Looks the bone up under the living enemy, so every arrow has to be stuck before die() is
        // called.
        const auto stick = [&](const char* bone) -> eng::GameObject& {
            auto& arrow = r.b.scene().createObject("Arrow_Normal", e.transform().findDeep(bone));
            arrow.setTag(game::kArrowTag);
            return arrow;
        };
        eng::GameObject& inHead = stick("head_end");
        eng::GameObject& inChest = stick("chest");
        eng::GameObject& inLegs = stick("legs collider");
        eng::GameObject& inArm = stick("forearm_L");
        // Copied by value before the death, so the body is compared with the pose the enemy died
        // in.
        const glm::vec3 shin = e.transform().findDeep("shin_R")->position();
        const glm::quat thigh = e.transform().findDeep("thigh_L")->rotation();

        e.die(false, false);
        eng::GameObject* body = e.newRagdoll().get();
        ASSERT_NE(body, nullptr);
        auto& bones = *body->getComponent<game::Ragdoll>();
        // Set after the body exists but before time runs on, so the flag has to be read later than
        // the spawn for the puff check below to hold.
        bones.IsNoDeadEffect = noDeadEffect;
        EXPECT_LT(glm::distance(body->transform().findDeep("shin_R")->position(), shin), 1e-4f);
        // q and -q are the same rotation, hence the absolute value. A dot product of 0.9999 allows
        // a difference of about 1.6 degrees.
        EXPECT_GT(std::abs(glm::dot(body->transform().findDeep("thigh_L")->rotation(), thigh)), 0.9999f);
        EXPECT_EQ(inHead.transform().parent(), bones.head.get());
        EXPECT_EQ(inChest.transform().parent(), bones.chest.get());
        EXPECT_EQ(inLegs.transform().parent(), bones.legs.get());
        EXPECT_TRUE(inArm.transform().isChildOf(e.transform())) << "other arrows go with the enemy";

        // A Ref rather than the raw pointer, since the body may be destroyed during the runs. The
        // later check accepts an emptied Ref as well as an object reported gone.
        const eng::Ref<eng::GameObject> lying = body;
        r.b.run(1.9f);
        EXPECT_TRUE(lying);
        // 1.9 s and then 0.2 s more put the two checks on either side of the 2 s limit.
        r.b.run(0.2f);
        EXPECT_TRUE(!lying || eng::gone(*lying)) << "gone after 2 s";
        EXPECT_EQ(r.b.inPlay("Fx_DeathPuff") != nullptr, !noDeadEffect);
    }
}

// Each body falls with a tilt of its own: up to randomRotation about x (its up
// axis leans forward or back) and a quarter of it about y (it turns aside),
// never about z (its right axis stays level).
TEST(EnemyDeath, EachBodyLiesWithATiltOfItsOwnWithinItsBounds) {
    Battle b;
    b.singleKindLevel("Enemy_Grunt", 3);
    b.begin();
    float largest = 0.0f;
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        // Spawned with the identity rotation, so whatever tilt is measured comes from the body
        // itself.
        eng::GameObject* body = b.scene().instantiate("Body_Grunt", glm::vec3(-40.0f + 4.0f * i, 0, -20.0f),
                                                      glm::quat(1, 0, 0, 0));
        ASSERT_NE(body, nullptr);
        const float bound = body->getComponent<game::Ragdoll>()->randomRotation;
        ASSERT_GT(bound, 0.0f);
        b.engine().frame(kFrame);
        const eng::Transform& t = body->transform();
        // The clamp keeps acos from returning NaN when rounding pushes up().y just past 1. The
        // angle is unsigned, so forward and backward leans share one bound.
        const float lean = glm::degrees(std::acos(std::clamp(t.up().y, -1.0f, 1.0f)));
        // With the right axis level, a turn of 30 degrees about y gives right = (0.87, 0, -0.5),
        // and atan2(0.5, 0.87) gives the 30 back.
        const float turn = glm::degrees(std::atan2(-t.right().z, t.right().x));
        EXPECT_LE(lean, bound + 0.01f);
        EXPECT_LE(std::abs(turn), 0.25f * bound + 0.01f);
        EXPECT_NEAR(t.right().y, 0.0f, 1e-4f);
        largest = std::max(largest, lean);
    }
    // The bounds alone would also pass for bodies that never tilt. The largest of eight is used
    // because a single random lean may be close to zero.
    EXPECT_GT(largest, 1.0f) << "no body was tilted";
}

// Reuse from an object pool.
namespace reusetest {
namespace {

TEST(EnemyReuse, AFallenBodyComesBackAsBuilt) {
    Field f;
    auto& pool = f.scene().system<eng::ObjectPool>();
    pool.keep(kGrunt);
    auto* enemy = pool.take(kGrunt, {0, 0, 20}, glm::quat(1, 0, 0, 0))->getComponent<game::EnemyManager>();
    const std::string body = enemy->ragdoll;
    pool.keep(body);
    // Frozen, its first life ends in ice; its second, burning, in a body.
    liveAndDie(f, *enemy);
    f.run(1);
    eng::GameObject* fallen = nullptr;
    {
        auto* second = pool.take(kGrunt, {1, 0, 20}, glm::quat(1, 0, 0, 0));
        f.run(2);
        auto* e = second->getComponent<game::EnemyManager>();
        auto& arrow = f.scene().createObject("arrow");
        arrow.setTag(game::kArrowTag);
        arrow.transform().setParent(e->transform().findDeep(game::EnemyManager::kHead), false);
        e->die(true, false);  // burning: the fire moves onto the body's chest
        fallen = e->newRagdoll().get();
    }
    ASSERT_NE(fallen, nullptr);
    EXPECT_TRUE(fallen->getComponent<game::Ragdoll>()->FirePS->activeSelf());
    // The cast drops any fraction of a frame, and the five extra frames carry the run past the end
    // of the lying time.
    f.run(static_cast<int>(game::Ragdoll::kLieSeconds / kFrame) + 5);
    EXPECT_FALSE(fallen->activeSelf()) << "it lay its time and went back to the pool";
    EXPECT_EQ(pool.parked(body), 1);

    auto* third = pool.take(kGrunt, {4, 0, 22}, glm::quat(1, 0, 0, 0));
    f.run(2);
    // This death is not a burning one, so a fire found lit on the body below could only be left
    // from its earlier life.
    third->getComponent<game::EnemyManager>()->die(false, false);
    eng::GameObject* reused = third->getComponent<game::EnemyManager>()->newRagdoll().get();
    // Without the same object coming back, the comparison below would say nothing about reuse.
    EXPECT_EQ(reused, fallen);
    // Built straight from the template, not taken from the pool, so it has no earlier life to
    // carry over.
    eng::GameObject& fresh = f.scene().instantiate(*eng::TemplateRegistry::find(body), reused->transform().position(),
                                                   reused->transform().rotation());
    // The fresh one takes no enemy's pose: compare what the build gives both.
    const auto a = tree(*reused), b = tree(fresh);
    // Has to stop the test on a mismatch, because the loop indexes both lists by the size of the
    // first.
    ASSERT_EQ(a.size(), b.size()) << "the arrow and the fire's move are undone";
    for (std::size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i]->name(), b[i]->name());
        EXPECT_EQ(a[i]->activeSelf(), b[i]->activeSelf()) << b[i]->name();
    }
    EXPECT_FALSE(reused->getComponent<game::Ragdoll>()->FirePS->activeSelf());
}

}  // namespace
}  // namespace reusetest
