// The dropped traps and the short effects, built from their templates.
#include <gtest/gtest.h>

#include "engine/core/ObjectTemplate.h"
#include "engine/core/Scene.h"
#include "engine/runtime/Engine.h"
#include "game/content/Build.h"
#include "game/content/Effects.h"
#include "game/presentation/PlaceOnGround.h"

using namespace eng;

namespace {
constexpr float kFrame = 1.0f / 60.0f;
}

// Follows each fall in three steps: under way after 20 frames, at its resting height after 80, and
// unmoved after 140.
TEST(DroppedTraps, EveryKindSinksOntoTheGroundAndStaysThere) {
    game::content::registerEffectTemplates();
    const struct {
        std::string_view name;
        float restsAt;  // the root's height once its trigger meets the ground
    } traps[] = {{game::content::fx::TrapSpike, 0.0f}, {game::content::fx::TrapRock, 0.1f}, {game::content::fx::TrapBomb, 0.1f}};
    for (const auto& t : traps) {
        SCOPED_TRACE(std::string(t.name));
        // An engine for each trap, so no earlier trap lies where this one lands.
        Engine engine;
        GameObject& ground = engine.scene().createObject("Ground");
        // One unit high and centred at -0.5, so its top is at height 0, which the resting heights
        // are measured from.
        game::content::addBox(ground, {30, 1, 30}, {0, -0.5f, 0});
        GameObject* trap = engine.scene().instantiate(t.name, glm::vec3(2, 1.2f, 3));
        ASSERT_NE(trap, nullptr);
        engine.runFrames(20, kFrame);
        EXPECT_LT(trap->transform().position().y, 1.0f) << "comes down";
        engine.runFrames(60, kFrame);
        const float rest = trap->transform().position().y;
        // Some slack for where the fall stops, but the check 60 frames later is exact: even a slow
        // creep would fail it.
        EXPECT_NEAR(rest, t.restsAt, 0.06f);
        engine.runFrames(60, kFrame);
        EXPECT_EQ(trap->transform().position().y, rest);
        EXPECT_EQ(trap->transform().position().x, 2.0f) << "straight down";
    }
}

TEST(ShortEffects, RemoveThemselvesInGameTime) {
    game::content::registerEffectTemplates();
    for (std::string_view name : {game::content::fx::Blood, game::content::fx::DeathPuff, game::content::fx::WaterSplash}) {
        SCOPED_TRACE(std::string(name));
        Engine engine;
        // The Ref turns false once its object is destroyed, so it can be tested afterwards where a
        // plain pointer would dangle.
        const Ref<GameObject> fx = engine.scene().instantiate(name, glm::vec3(0));
        ASSERT_TRUE(fx);
        // Time passes only through these frames, so the effect must end between one and two
        // simulated seconds, however fast the test runs.
        engine.runSeconds(1.0f, kFrame);
        EXPECT_TRUE(fx) << "lives a moment";
        engine.runSeconds(1.0f, kFrame);
        EXPECT_FALSE(fx) << "then goes";
    }
}
