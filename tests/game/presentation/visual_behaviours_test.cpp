// The small visual behaviours on real scenes, headless: homing particles,
// sinking objects, self-removal, facing the camera, the trailing camera and
// the water's splash and scroll.
#include <gtest/gtest.h>

#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/ObjectTemplate.h"
#include "engine/core/Scene.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/runtime/Engine.h"
#include "engine/ui/RectTransform.h"
#include "game/battle/Arrow.h"
#include "game/battle/FreezeArea.h"
#include "game/battle/Ragdoll.h"
#include "game/content/Build.h"
#include "game/presentation/AutoDestroy.h"
#include "game/presentation/Facing.h"
#include "game/presentation/FollowArrow.h"
#include "game/presentation/PSAnim.h"
#include "game/presentation/PlaceOnGround.h"
#include "game/presentation/Water.h"

using namespace eng;
using namespace game;
using namespace game::content;

namespace {

// Runs each small visual behaviour in an engine without a window, stepping fixed 1/60 s frames and
// reading the resulting transforms, particles, colliders and texture offsets. The VisualScene
// fixture supplies an engine, its scene, a screen of 1280 by 720 and helpers for a main camera and
// for running a number of seconds. Tests with several cases build a local engine for each, so
// nothing carries over between them. Screen and Time are global, so tests that alter them put them
// back.
constexpr float kFrame = 1.0f / 60.0f;

// GoogleTest makes a new fixture for each test, so each starts with an empty scene of its own. The
// scene reference is taken from the engine and has to be declared after it.
struct VisualScene : ::testing::Test {
    Engine engine;
    Scene& scene = engine.scene();
    void SetUp() override {
        Screen::reset();
        Screen::width = 1280;
        Screen::height = 720;
    }
    void TearDown() override { Screen::reset(); }

    Camera& camera(const glm::vec3& at, const glm::vec3& target) {
        GameObject& go = scene.createObject("Camera");
        go.transform().setPosition(at);
        go.transform().lookAt(target);
        auto& c = go.addComponent<Camera>();
        c.setMain(true);
        return c;
    }
    // Rounds to the nearest frame count: 1.05 s is 63 frames, and plain truncation could lose one
    // when the float division lands just below a whole number.
    void run(float seconds) { engine.runFrames(static_cast<int>(std::lround(seconds / kFrame)), kFrame); }
};

// A screen element centred on pixel `at` (bottom-left origin), the screen standing in for its canvas.
ui::RectTransform& screenTarget(Scene& scene, glm::vec2 at) {
    GameObject& go = scene.createObject("tCoins");
    auto& rect = go.addComponent<ui::RectTransform>();
    // With both anchors on the bottom-left corner, the anchored position is measured from there in
    // pixels.
    rect.setAnchors({0, 0}, {0, 0});
    rect.setAnchoredPosition(at);
    rect.setSizeDelta({10, 10});
    return rect;
}

}  // namespace

// Sets one particle on the goal and one ten units away, then samples their distance after 1 s,
// 2.05 s and 2.55 s. The last sample shows that an arrived particle stays put rather than swinging
// about the goal.
TEST_F(VisualScene, HomingParticlesCloseInAtTheirSpeedAndStopOnTheTarget) {
    Camera& cam = camera({0, 0, -10}, {0, 0, 0});
    GameObject& fx = scene.createObject("Coins");
    ParticleSettings settings;
    settings.emissionRate = 0.0f;
    settings.startLifetime = {100.0f, 100.0f};
    settings.startSpeed = {0.0f, 0.0f};
    // In world space the particle positions can be compared with the goal directly, whatever the
    // transform of the emitter.
    settings.space = SimulationSpace::World;
    auto& ps = fx.addComponent<ParticleSystem>(settings);
    auto& anim = fx.addComponent<PSAnim>();
    anim.target = &screenTarget(scene, {640, 360});  // the middle of the screen: the world origin at depth 10
    anim.speed = 5.0f;
    // One frame runs before the goal is asked for, so the new components have been through an
    // update.
    engine.frame(kFrame);

    glm::vec3 goal;
    ASSERT_TRUE(anim.targetPoint(goal));
    EXPECT_NEAR(glm::length(goal - glm::vec3(0, 0, 0)), 0.0f, 0.05f) << cam.worldToScreenPoint(goal).x;

    ps.emit(2);
    std::span<Particle> live = ps.particles();
    ASSERT_EQ(live.size(), 2u);
    live[0].position = goal;                      // already there: stays
    live[1].position = goal + glm::vec3(10, 0, 0);  // ten units off: two seconds at speed 5
    run(1.0f);
    EXPECT_NEAR(glm::distance(ps.particles()[0].position, goal), 0.0f, 1e-4f);
    // After one second at speed 5, half of the ten units are left.
    EXPECT_NEAR(glm::distance(ps.particles()[1].position, goal), 5.0f, 0.1f);
    run(1.05f);
    EXPECT_NEAR(glm::distance(ps.particles()[1].position, goal), 0.0f, 1e-4f) << "arrives without overshooting";
    run(0.5f);
    EXPECT_NEAR(glm::distance(ps.particles()[1].position, goal), 0.0f, 1e-4f);
}

// Repeats one descent for four kinds of obstacle and samples the trap after 75, 135 and 165
// frames: below the obstacle, on the ground, and unmoved since.
TEST_F(VisualScene, ASinkingObjectPassesThroughBodiesIceAndArrowsAndRestsOnTheGround) {
    struct Case {
        const char* what;
        void (*obstacle)(GameObject&);
    };
    const Case cases[] = {
        {"a fallen body", [](GameObject& go) { go.addComponent<Ragdoll>().setEnabled(false); }},
        {"a freeze area", [](GameObject& go) { go.addComponent<FreezeArea>().setEnabled(false); }},
        {"an arrow", [](GameObject& go) { go.addComponent<Arrow>().setEnabled(false); }},
        {"an ice cell", [](GameObject& go) { go.setName("ice cell"); }},
    };
    for (const Case& c : cases) {
        // The cases share their assertions, so the trace is what names the failing one.
        SCOPED_TRACE(c.what);
        Engine local;
        Scene& s = local.scene();
        GameObject& ground = s.createObject("Ground");
        addBox(ground, {20, 1, 20}, {0, -0.5f, 0});
        GameObject& obstacle = s.createObject("Obstacle");
        obstacle.transform().setPosition({0, 2, 0});
        // Half a unit thick around y = 2, so its underside is at 1.75 and the 1.6 checked below
        // lies beneath it.
        addBox(obstacle, {2, 0.5f, 2});
        c.obstacle(obstacle);

        GameObject& trap = s.createObject("Trap");
        trap.transform().setPosition({0, 4, 0});
        addSphere(trap, 0.25f, {}, true);
        addKinematicBody(trap);
        auto& sink = trap.addComponent<PlaceOnGround>();
        // From 4 units up: past the obstacle at 2 after about a second, on the ground after about 1.9 s.
        local.runFrames(75, kFrame);
        EXPECT_FALSE(sink.reachedGround());
        EXPECT_LT(trap.transform().position().y, 1.6f) << "kept sinking through it";
        local.runFrames(60, kFrame);
        EXPECT_TRUE(sink.reachedGround());
        const float rest = trap.transform().position().y;
        EXPECT_NEAR(rest, 0.25f, 0.1f);
        local.runFrames(30, kFrame);
        // Exact equality is intended: even a slow creep after landing would fail.
        EXPECT_EQ(trap.transform().position().y, rest) << "stops for good";
    }
}

// Uses Refs because they turn false once their object is destroyed, where a plain reference would
// dangle. The paused stretch is a full second, twice the wait, so a timer counting real time would
// fail.
TEST_F(VisualScene, SelfRemovalWaitsItsTimeInGameTime) {
    GameObject& now = scene.createObject("Now");
    now.addComponent<AutoDestroy>().DTime = 0.0f;
    GameObject& later = scene.createObject("Later");
    later.addComponent<AutoDestroy>().DTime = 0.5f;
    const Ref<GameObject> nowRef = now, laterRef = later;
    engine.frame(kFrame);
    EXPECT_FALSE(nowRef) << "DTime 0 goes at the end of the frame it started";
    EXPECT_TRUE(laterRef);
    Time::timeScale = 0.0f;
    engine.runFrames(60, kFrame);
    EXPECT_TRUE(laterRef) << "paused game time holds it";
    // Also needed by later tests, as the time scale outlives this engine.
    Time::timeScale = 1.0f;
    run(0.5f);
    EXPECT_FALSE(laterRef);
}

// Looks from three positions, one of them high above, and compares directions by dot product;
// 0.999 allows an error of about 2.6 degrees.
TEST_F(VisualScene, BillboardsPointAtTheCameraAndCamFacingTakesItsOrientation) {
    const glm::vec3 views[] = {{0, 2, -8}, {6, 3, 0}, {-4, 10, 4}};
    for (const glm::vec3& at : views) {
        Engine local;
        Screen::width = 1280;
        Screen::height = 720;
        GameObject& camGo = local.scene().createObject("Camera");
        camGo.transform().setPosition(at);
        camGo.transform().lookAt({1, 0, 1});
        camGo.addComponent<Camera>().setMain(true);
        GameObject& marker = local.scene().createObject("Marker");
        // Off the camera's line of sight, so facing the camera differs from facing against its
        // view direction.
        marker.transform().setPosition({1, 1, 1});
        marker.addComponent<BillBoard>();
        GameObject& bar = local.scene().createObject("HealthBar");
        bar.transform().setPosition({-2, 1, 3});
        bar.addComponent<CamFacing>();
        local.runFrames(2, kFrame);
        const glm::vec3 toCamera = glm::normalize(at - marker.transform().position());
        EXPECT_GT(glm::dot(marker.transform().forward(), toCamera), 0.999f) << at.x << "," << at.y << "," << at.z;
        EXPECT_GT(glm::dot(bar.transform().forward(), camGo.transform().forward()), 0.999f);
        EXPECT_GT(glm::dot(bar.transform().up(), camGo.transform().up()), 0.999f);
    }
}

// Covers lerpAngle in both directions across the 180 and 0 degree seams, then the position and aim
// of a camera that has had five seconds to settle.
TEST_F(VisualScene, TheTrailingCameraTakesTheShorterWayRoundAndSettlesBehindItsTarget) {
    struct Case {
        float from, to, expectedHalfway;
    };
    // The raw difference from 10 to 350 is 340, which becomes -20, so halfway is 10 - 10 = 0.
    const Case turns[] = {{170, -170, 180}, {-170, 170, -180}, {10, 350, 0}, {0, 90, 45}, {350, 10, 360}};
    for (const Case& c : turns) EXPECT_NEAR(lerpAngle(c.from, c.to, 0.5f), c.expectedHalfway, 1e-3f) << c.from << "->" << c.to;
    EXPECT_NEAR(lerpAngle(0, 90, 2.0f), 90.0f, 1e-3f) << "a factor past 1 stops on the target";

    GameObject& arrow = scene.createObject("Arrow");
    arrow.transform().setPosition({5, 3, 5});
    arrow.transform().setEulerAngles({0, 90, 0});  // flying along +x
    GameObject& camGo = scene.createObject("KillCam");
    camGo.transform().setPosition({0, 10, 0});
    auto& follow = camGo.addComponent<FollowArrow>();
    follow.distance = 4.0f;
    follow.height = 1.0f;
    run(0.2f);
    EXPECT_EQ(camGo.transform().position(), glm::vec3(0, 10, 0)) << "no target: it stays";
    follow.camTarget = &arrow.transform();
    run(5.0f);
    const glm::vec3 p = camGo.transform().position();
    EXPECT_NEAR(p.x, 1.0f, 0.05f);
    EXPECT_NEAR(p.y, 4.0f, 0.05f);
    EXPECT_NEAR(p.z, 5.0f, 0.05f);
    // Checks the aim too: from its place behind and above, the camera must look at the arrow
    // itself, not along its flight.
    EXPECT_GT(glm::dot(camGo.transform().forward(), glm::normalize(glm::vec3(5, 3, 5) - p)), 0.999f);
}

// Ties the texture offset to Time::time, at -0.08 per second in x and 0.05 in y.
TEST_F(VisualScene, WaterScrollsWithGameTime) {
    GameObject& go = scene.createObject("Water");
    auto& surface = go.addComponent<MeshRenderer>(meshes::box(), Material{});
    auto& effect = go.addComponent<WaterEffect>();
    effect.water = &surface;
    run(2.0f);
    const glm::vec2 offset = surface.material().mainTextureOffset();
    EXPECT_NEAR(offset.x, -0.08f * static_cast<float>(Time::time), 1e-4f);
    EXPECT_NEAR(offset.y, 0.05f * static_cast<float>(Time::time), 1e-4f);
    // After two seconds x is near -0.16. The comparisons above would also hold if the clock stood
    // at zero, and this one would not.
    EXPECT_LT(offset.x, -0.1f);
}

TEST_F(VisualScene, BodiesSplashOnTheWaterWhichOpensForThreeSecondsExceptForASpear) {
    int splashes = 0;
    // The template adds nothing to its object and only counts, so splashes equals the number of
    // effects built.
    TemplateRegistry::add({.name = "TestSplash", .build = [&splashes](GameObject&) { ++splashes; }});
    GameObject& floor = scene.createObject("Riverbed");
    addBox(floor, {40, 1, 40}, {0, -3.5f, 0});
    GameObject& water = scene.createObject("Water");
    // The slab reaches from y = -0.2 to 0, and the top of the riverbed is at -3, leaving room to
    // sink below -1.
    addBox(water, {40, 0.2f, 40}, {0, -0.1f, 0});
    auto& splash = water.addComponent<WaterSplash>();
    splash.splashEffect = "TestSplash";
    Collider* surface = water.getComponent<Collider>();

    auto drop = [&](const char* name, glm::vec3 at, bool body) -> GameObject& {
        GameObject& go = scene.createObject(name);
        go.transform().setPosition(at);
        addSphere(go, 0.3f);
        addDynamicBody(go, 5.0f);
        // A disabled Ragdoll is the only thing that sets a body apart from the spear, apart from
        // the name.
        if (body) go.addComponent<Ragdoll>().setEnabled(false);
        return go;
    };
    GameObject& spear = drop("Spear", {-5, 1, 0}, false);
    run(1.0f);
    EXPECT_TRUE(surface->enabled()) << "a spear never opens the water";
    EXPECT_EQ(splashes, 0) << "only a fallen body splashes";
    // Above zero means that the spear still lies on the surface.
    EXPECT_GT(spear.transform().position().y, 0.0f);

    GameObject& first = drop("Body", {0, 1, 0}, true);
    // Starts 1.5 higher than the first body, so it arrives after the water has opened and meets no
    // surface.
    GameObject& second = drop("Body", {5, 2.5f, 0}, true);
    run(0.5f);
    EXPECT_EQ(splashes, 1);
    EXPECT_FALSE(surface->enabled());
    run(1.5f);
    EXPECT_LT(first.transform().position().y, -1.0f) << "sank through while open";
    EXPECT_LT(second.transform().position().y, -1.0f) << "the second fell through without a splash";
    EXPECT_EQ(splashes, 1);
    run(0.8f);
    EXPECT_FALSE(surface->enabled()) << "still open some 2.5 s after the first body landed";
    run(0.8f);
    // The first body landed within 0.5 s of its drop, so at 3.6 s at least 3.1 s have passed.
    EXPECT_TRUE(surface->enabled()) << "closed again after three seconds";
    drop("Body", {0, 1, 3}, true);
    run(0.6f);
    EXPECT_EQ(splashes, 2) << "each body that lands makes its own splash";
}
