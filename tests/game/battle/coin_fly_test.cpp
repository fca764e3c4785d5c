// The coins of a finished battle fly out of the field into the coin counter.
#include <gtest/gtest.h>

#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/RectTransform.h"
#include "game/battle/BattleFixture.h"
#include "game/menu/MenuManager.h"
#include "game/presentation/PSAnim.h"

using battletest::Battle;

// The test sets the earnings directly, ends the battle as won, and follows the particles on screen
// from the field to the counter. Positions are compared in screen space because the coins are in
// the world and the counter belongs to the UI.
TEST(CoinFly, ThePaidPurseFliesIntoTheCoinCounter) {
    Battle b;
    b.gm().Levels.assign(1, game::LevelData{.LevelEnemies = {{.Prefab = "Enemy_Grunt", .EnemyCount = 3}}});
    game::MenuManager::SelectedLevel = 0;
    b.begin();
    b.run(0.1f);
    eng::GameObject* fly = b.ui().CoinFly.get();
    ASSERT_NE(fly, nullptr);
    EXPECT_FALSE(fly->activeSelf()) << "nothing flies during the battle";
    b.ui().EarnCoins = 200;
    b.gm().GameComplete(true);
    auto* ps = fly->getComponent<eng::ParticleSystem>();
    ASSERT_NE(ps, nullptr);
    // The coins are sent during the count on the results, not at once, so the test waits for the
    // first of them.
    ASSERT_TRUE(b.runUntil([&] { return ps->particleCount() > 0; }, 10.0f)) << "the count of the purse sends coins";
    EXPECT_EQ(ps->particleCount(), 20) << "one coin for every ten paid";

    // Every coin ends on the counter, as the camera sees it.
    const eng::Camera* camera = eng::Camera::main(b.scene());
    ASSERT_NE(camera, nullptr);
    const glm::vec2 counter = b.ui().tCoins->gameObject().getComponent<eng::ui::RectTransform>()->screenRect().center();
    // The worst distance speaks for all coins: if it is under a limit, so is each one. With no
    // particles it returns 0, which is why the count is asserted again before the last check.
    const auto farthest = [&] {
        float worst = 0.0f;
        for (const eng::Particle& p : ps->particles()) {
            const glm::vec3 s = camera->worldToScreenPoint(p.position);
            worst = std::max(worst, glm::distance(glm::vec2(s), counter));
        }
        return worst;
    };
    const float start = farthest();
    EXPECT_GT(start, 50.0f) << "they start out in the field";
    b.run(0.6f);
    EXPECT_LT(farthest(), start);
    b.run(0.5f);
    ASSERT_EQ(ps->particleCount(), 20) << "still alive 1.1 s on";
    EXPECT_LT(farthest(), 2.0f) << "and land on the counter";
}
