// The first day, as shipped, is one a new player can win while learning to
// aim: its enemies walk slower than any later day's first kind, fall to any
// one arrow in the body and hit the tower softly.
#include <gtest/gtest.h>

#include <string>

#include "engine/runtime/Engine.h"
#include "game/battle/EnemyManager.h"
#include "game/content/Content.h"
#include "game/content/TemplateNames.h"
#include "game/design/Design.h"

namespace {

TEST(FirstDay, ItsEnemiesAreSlowFrailAndHitTheTowerSoftly) {
    game::registerContent();
    std::string error;
    ASSERT_TRUE(game::Design::loaded() || game::Design::load(game::Design::defaultDir(), &error)) << error;
    const auto& levels = game::Design::get().levels;
    ASSERT_GE(levels.size(), 2u);
    eng::Engine engine;
    const auto kindOf = [&](const std::string& name) -> game::EnemyManager& {
        eng::GameObject* go = engine.scene().instantiate(name);
        EXPECT_NE(go, nullptr) << name;
        return *go->getComponent<game::EnemyManager>();
    };
    const game::EnemyManager& grunt = kindOf(std::string(game::templates::EnemyGrunt));
    for (const auto& type : levels[0].LevelEnemies) {
        SCOPED_TRACE(type.Prefab);
        const game::EnemyManager& e = kindOf(type.Prefab);
        EXPECT_LT(e.runSpeed, grunt.runSpeed) << "slower than the grunts of the days after";
        EXPECT_GE(static_cast<float>(e.legDamage), static_cast<float>(e.startLives)) << "a leg hit is enough";
        EXPECT_GE(static_cast<float>(e.chestDamage), static_cast<float>(e.startLives)) << "a chest hit is enough";
        EXPECT_LE(e.TowerHitValue, grunt.TowerHitValue * 0.7f) << "the tower holds longer";
    }
}

}  // namespace
