// The bodies enemies leave in the real "Game" scene.

#include <gtest/gtest.h>

#include "EnemyKit.h"
#include "engine/animation/Animator.h"
#include "game/battle/BattleTags.h"
#include "game/battle/Ragdoll.h"

using namespace battletest;
using game::EnemyManager;

TEST(EnemyDeath, TheBodyTakesThePoseAndTheStuckArrowsThenLiesTwoSeconds) {
    for (bool noDeadEffect : {false, true}) {
        Released r;
        EnemyManager& e = r.enemy();
        r.b.run(0.3f);  // mid-stride: the bones are out of their rest pose
        const auto stick = [&](const char* bone) -> eng::GameObject& {
            auto& arrow = r.b.scene().createObject("Arrow_Normal", e.transform().findDeep(bone));
            arrow.setTag(game::kArrowTag);
            return arrow;
        };
        eng::GameObject& inHead = stick("head_end");
        eng::GameObject& inChest = stick("chest");
        eng::GameObject& inLegs = stick("legs collider");
        eng::GameObject& inArm = stick("forearm_L");
        const glm::vec3 shin = e.transform().findDeep("shin_R")->position();
        const glm::quat thigh = e.transform().findDeep("thigh_L")->rotation();

        e.die(false, false);
        eng::GameObject* body = e.newRagdoll().get();
        ASSERT_NE(body, nullptr);
        auto& bones = *body->getComponent<game::Ragdoll>();
        bones.IsNoDeadEffect = noDeadEffect;
        EXPECT_LT(glm::distance(body->transform().findDeep("shin_R")->position(), shin), 1e-4f);
        EXPECT_GT(std::abs(glm::dot(body->transform().findDeep("thigh_L")->rotation(), thigh)), 0.9999f);
        EXPECT_EQ(inHead.transform().parent(), bones.head.get());
        EXPECT_EQ(inChest.transform().parent(), bones.chest.get());
        EXPECT_EQ(inLegs.transform().parent(), bones.legs.get());
        EXPECT_TRUE(inArm.transform().isChildOf(e.transform())) << "other arrows go with the enemy";

        const eng::Ref<eng::GameObject> lying = body;
        r.b.run(1.9f);
        EXPECT_TRUE(lying);
        r.b.run(0.2f);
        EXPECT_FALSE(lying) << "gone after 2 s";
        EXPECT_EQ(r.b.scene().find("Fx_DeathPuff") != nullptr, !noDeadEffect);
    }
}
