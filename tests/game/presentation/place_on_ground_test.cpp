// Sinking objects (PlaceOnGround) on a bare scene, headless.
#include <gtest/gtest.h>

#include "VisualScene.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "game/battle/Arrow.h"
#include "game/battle/FreezeArea.h"
#include "game/battle/Ragdoll.h"
#include "game/content/Build.h"
#include "game/content/Effects.h"
#include "game/presentation/PlaceOnGround.h"

using namespace eng;
using namespace game;
using namespace game::content;
using namespace visualtest;

// Lowers a trap onto the ground once for each kind of obstacle, which it has to ignore on the way
// down. Each case builds its own engine with ground, obstacle and trap, then checks the trap below
// the obstacle, at rest, and still at rest later.
TEST_F(VisualScene, ASinkingObjectPassesThroughBodiesIceAndArrowsAndRestsOnTheGround) {
    struct Case {
        const char* what;
        void (*obstacle)(GameObject&);
    };
    // The components are added disabled, so being recognised may not depend on them running; the
    // ice cell has nothing but its name to go by.
    const Case cases[] = {
        {"a fallen body", [](GameObject& go) { go.addComponent<Ragdoll>().setEnabled(false); }},
        {"a freeze area", [](GameObject& go) { go.addComponent<FreezeArea>().setEnabled(false); }},
        {"an arrow", [](GameObject& go) { go.addComponent<Arrow>().setEnabled(false); }},
        {"an ice cell", [](GameObject& go) { go.setName("ice cell"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Engine local;
        Scene& s = local.scene();
        GameObject& ground = s.createObject("Ground");
        // The box is 1 high and centred at -0.5, which puts the top of the ground at y = 0.
        addBox(ground, {20, 1, 20}, {0, -0.5f, 0});
        GameObject& obstacle = s.createObject("Obstacle");
        obstacle.transform().setPosition({0, 2, 0});
        addBox(obstacle, {2, 0.5f, 2});
        c.obstacle(obstacle);

        GameObject& trap = s.createObject("Trap");
        trap.transform().setPosition({0, 4, 0});
        addSphere(trap, 0.25f, {}, true);
        addKinematicBody(trap);
        auto& sink = trap.addComponent<PlaceOnGround>();
        sink.passesThrough = game::content::sinksThrough;
        // From 4 units up: past the obstacle at 2 after about a second, on the ground after about 1.9 s.
        local.runFrames(75, kFrame);
        EXPECT_FALSE(sink.reachedGround());
        // The obstacle spans y 1.75 to 2.25, so a trap held up by it would have its centre near
        // 2.5.
        EXPECT_LT(trap.transform().position().y, 1.6f) << "kept sinking through it";
        local.runFrames(60, kFrame);
        EXPECT_TRUE(sink.reachedGround());
        const float rest = trap.transform().position().y;
        // The centre of a sphere of radius 0.25 lies 0.25 above the ground it touches.
        EXPECT_NEAR(rest, 0.25f, 0.1f);
        local.runFrames(30, kFrame);
        EXPECT_EQ(trap.transform().position().y, rest) << "stops for good";
    }
}
