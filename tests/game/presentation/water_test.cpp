// The water's scroll and splash on a bare scene, headless.
#include <gtest/gtest.h>

#include "VisualScene.h"
#include "engine/core/ObjectTemplate.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/MeshRenderer.h"
#include "game/battle/Ragdoll.h"
#include "game/content/Build.h"
#include "game/content/Effects.h"
#include "game/presentation/Water.h"

using namespace eng;
using namespace game;
using namespace game::content;
using namespace visualtest;

// Both tests build a small scene, step it with run(), then read back the material offset, or the
// collider state, splash count and heights. The second is one timeline: a body that lands switches
// off the water's collider, and later drops and checks depend on when it comes back. Changing one
// run() or start height therefore shifts the checks after it.
TEST_F(VisualScene, WaterScrollsWithGameTime) {
    GameObject& go = scene.createObject("Water");
    auto& surface = go.addComponent<MeshRenderer>(meshes::box(), Material{});
    auto& effect = go.addComponent<WaterEffect>();
    effect.water = &surface;
    run(2.0f);
    const glm::vec2 offset = surface.material().mainTextureOffset();
    EXPECT_NEAR(offset.x, -0.08f * static_cast<float>(Time::time), 1e-4f);
    EXPECT_NEAR(offset.y, 0.05f * static_cast<float>(Time::time), 1e-4f);
    // Without this bound the two checks above would also hold for unmoved water at time zero. At
    // 0.08 per second it takes more than 1.25 s to pass -0.1.
    EXPECT_LT(offset.x, -0.1f);
}

TEST_F(VisualScene, BodiesSplashOnTheWaterWhichOpensForThreeSecondsExceptForASpear) {
    int splashes = 0;
    TemplateRegistry::add({.name = "TestSplash", .build = [&splashes](GameObject&) { ++splashes; }});
    GameObject& floor = scene.createObject("Riverbed");
    addBox(floor, {40, 1, 40}, {0, -3.5f, 0});
    GameObject& water = scene.createObject("Water");
    addBox(water, {40, 0.2f, 40}, {0, -0.1f, 0});
    auto& splash = water.addComponent<WaterSplash>();
    splash.splashEffect = "TestSplash";
    splash.isBody = game::content::isFallenBody;
    Collider* surface = water.getComponent<Collider>();

    auto drop = [&](const char* name, glm::vec3 at, bool body) -> GameObject& {
        GameObject& go = scene.createObject(name);
        go.transform().setPosition(at);
        addSphere(go, 0.3f);
        addDynamicBody(go, 5.0f);
        // The spear and the bodies share shape and mass; a body also carries a Ragdoll, present
        // but disabled.
        if (body) go.addComponent<Ragdoll>().setEnabled(false);
        return go;
    };
    GameObject& spear = drop("Spear", {-5, 1, 0}, false);
    run(1.0f);
    EXPECT_TRUE(surface->enabled()) << "a spear never opens the water";
    EXPECT_EQ(splashes, 0) << "only a fallen body splashes";
    EXPECT_GT(spear.transform().position().y, 0.0f);

    GameObject& first = drop("Body", {0, 1, 0}, true);
    // Starts 1.5 higher than the first, so it reaches the surface after that one has opened it.
    GameObject& second = drop("Body", {5, 2.5f, 0}, true);
    run(0.5f);
    EXPECT_EQ(splashes, 1);
    EXPECT_FALSE(surface->enabled());
    run(1.5f);
    EXPECT_LT(first.transform().position().y, -1.0f) << "sank through while open";
    EXPECT_LT(second.transform().position().y, -1.0f) << "the second fell through without a splash";
    EXPECT_EQ(splashes, 1);
    // This makes 2.8 s since the drop, and the next run 3.6 s; less the short fall, they bracket
    // the three seconds.
    run(0.8f);
    EXPECT_FALSE(surface->enabled()) << "still open some 2.5 s after the first body landed";
    run(0.8f);
    EXPECT_TRUE(surface->enabled()) << "closed again after three seconds";
    drop("Body", {0, 1, 3}, true);
    run(0.6f);
    EXPECT_EQ(splashes, 2) << "each body that lands makes its own splash";
}
