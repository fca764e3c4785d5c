// The render components without a window: camera projection, materials,
// draw order, line colours, particles and the scene's visible lists.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/runtime/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderQueue.h"
#include "engine/render/RenderWorld.h"

using namespace eng;

namespace {

struct RenderFixture : ::testing::Test {
    Engine engine;
    Scene& scene = engine.scene();
    void SetUp() override { Screen::reset(); }
    void TearDown() override { Screen::reset(); }

    Camera& camera(const glm::vec3& at, const glm::vec3& target) {
        auto& go = scene.createObject("Camera");
        go.transform().setPosition(at);
        go.transform().lookAt(target);
        auto& c = go.addComponent<Camera>();
        c.setMain(true);
        return c;
    }
    MeshRenderer& box(const std::string& name, const glm::vec3& at, const Material& m = Material{}) {
        auto& go = scene.createObject(name);
        go.transform().setPosition(at);
        return go.addComponent<MeshRenderer>(meshes::box(), m);
    }
};

}  // namespace

TEST_F(RenderFixture, CameraProjectsAndCastsRaysConsistently) {
    Screen::width = 800;
    Screen::height = 400;
    Camera& cam = camera({0, 2, -10}, {0, 2, 0});
    // Straight ahead lands in the middle; right of the view lands right of it, above lands above.
    const glm::vec3 ahead = cam.worldToScreenPoint({0, 2, 0});
    EXPECT_NEAR(ahead.x, 400.0f, 1e-3f);
    EXPECT_NEAR(ahead.y, 200.0f, 1e-3f);
    EXPECT_NEAR(ahead.z, 10.0f, 1e-4f);
    EXPECT_GT(cam.worldToScreenPoint({3, 2, 0}).x, 400.0f);
    EXPECT_GT(cam.worldToScreenPoint({0, 4, 0}).y, 200.0f);
    EXPECT_LT(cam.worldToScreenPoint({0, 2, -20}).z, 0.0f);

    // The ray through a projected point passes through that point.
    for (const glm::vec3 p : {glm::vec3(3, 1, 5), glm::vec3(-6, 4, 20), glm::vec3(0.5f, 2.5f, 1)}) {
        const glm::vec3 s = cam.worldToScreenPoint(p);
        const Ray ray = cam.screenPointToRay({s.x, s.y});
        EXPECT_NEAR(glm::length(ray.direction), 1.0f, 1e-5f);
        const float along = glm::dot(p - ray.origin, ray.direction);
        EXPECT_LT(glm::distance(ray.point(along), p), 1e-3f) << p.x << "," << p.y << "," << p.z;
        EXPECT_LT(glm::distance(cam.screenToWorldPoint(s), p), 1e-3f);
    }
}

TEST_F(RenderFixture, MainCameraIsTheFirstVisibleMainOne) {
    EXPECT_EQ(Camera::main(scene), nullptr);
    auto& side = scene.createObject("Side").addComponent<Camera>();
    EXPECT_EQ(Camera::main(scene), nullptr);  // not flagged main
    Camera& a = camera({0, 0, 0}, {0, 0, 1});
    auto& tagged = scene.createObject("Tagged");
    tagged.setTag(Camera::kMainTag);
    Camera& b = tagged.addComponent<Camera>();
    EXPECT_EQ(Camera::main(scene), &a);
    a.gameObject().setActive(false);
    EXPECT_EQ(Camera::main(scene), &b);
    (void)side;
}

TEST_F(RenderFixture, TintedMaterialsReadBackAndStayTheirOwn) {
    const Material shared{{0.8f, 0.6f, 0.4f, 1.0f}};
    MeshRenderer& a = box("A", {0, 0, 0}, shared);
    MeshRenderer& b = box("B", {2, 0, 0}, shared);
    const glm::vec4 frozen{0.3f, 0.7f, 1.0f, 1.0f};
    a.material().setColor(frozen);
    a.material().setEmissive({0.1f, 0.2f, 0.3f});
    EXPECT_EQ(a.material().color(), frozen);
    EXPECT_EQ(a.material().emissive(), glm::vec3(0.1f, 0.2f, 0.3f));
    EXPECT_EQ(b.material().color(), shared.color());  // tinting one enemy never tints another

    // An empty material list still leaves one material to tint.
    b.setMaterials({});
    ASSERT_EQ(b.materials().size(), 1u);
    EXPECT_EQ(b.material(), Material{});
}

TEST_F(RenderFixture, QueueDrawsOpaqueNearFirstThenTransparentFarFirst) {
    Camera& cam = camera({0, 0, -10}, {0, 0, 0});
    const Material glass{{1, 1, 1, 0.5f}, true};
    box("GlassNear", {0, 0, -5}, glass);
    box("WallFar", {1, 0, 20});
    box("GlassFar", {0, 0, 15}, glass);
    box("WallNear", {-1, 0, 0});
    box("GlassMid", {0.5f, 0, 5}, glass);
    box("Behind", {0, 0, -30}, glass);  // behind the camera: not drawn at all
    auto& hidden = box("Hidden", {0, 0, 3}, glass);
    hidden.gameObject().setActive(false);

    const RenderQueue q = buildRenderQueue(scene.system<RenderWorld>(), cam);
    auto names = [](const std::vector<DrawItem>& items) {
        std::vector<std::string> out;
        for (const DrawItem& i : items) out.push_back(i.renderer->gameObject().name());
        return out;
    };
    EXPECT_EQ(names(q.opaque), (std::vector<std::string>{"WallNear", "WallFar"}));
    EXPECT_EQ(names(q.transparent), (std::vector<std::string>{"GlassFar", "GlassMid", "GlassNear"}));

    // Moving the camera to the other side reverses the transparent order.
    cam.transform().setPosition({0, 0, 40});
    cam.transform().lookAt({0, 0, 0});
    const RenderQueue back = buildRenderQueue(scene.system<RenderWorld>(), cam);
    EXPECT_EQ(names(back.transparent), (std::vector<std::string>{"Behind", "GlassNear", "GlassMid", "GlassFar"}));
}

TEST_F(RenderFixture, SubMeshesUseTheirOwnMaterialAndTheLastForTheRest) {
    Camera& cam = camera({0, 0, -10}, {0, 0, 0});
    const MeshPart parts[] = {
        {meshes::box(), glm::mat4(1.0f), glm::vec4(1.0f), 0},
        {meshes::sphere(), glm::mat4(1.0f), glm::vec4(1.0f), 1},
        {meshes::cone(), glm::mat4(1.0f), glm::vec4(1.0f), 2},
    };
    auto& go = scene.createObject("Statue");
    auto& r = go.addComponent<MeshRenderer>(meshes::merge(parts));
    r.setMaterials({Material{{1, 0, 0, 1}}, Material{{0, 0, 1, 0.5f}, true}});
    const RenderQueue q = buildRenderQueue(scene.system<RenderWorld>(), cam);
    ASSERT_EQ(q.opaque.size(), 1u);
    ASSERT_EQ(q.transparent.size(), 2u);
    EXPECT_EQ(q.opaque[0].material, &r.materials()[0]);
    EXPECT_EQ(q.transparent[0].material, &r.materials()[1]);
    EXPECT_EQ(q.transparent[1].material, &r.materials()[1]);
}

TEST_F(RenderFixture, LineColoursFadeByLengthAlongTheLine) {
    auto& line = scene.createObject("Prediction").addComponent<LineRenderer>();
    line.setStartColor({1, 1, 1, 1});
    line.setEndColor({1, 1, 1, 0});
    // Uneven steps: colours follow the distance walked, not the point index.
    line.setPositions({{0, 0, 0}, {1, 0, 0}, {4, 0, 0}});
    const auto c = line.pointColors();
    ASSERT_EQ(c.size(), 3u);
    EXPECT_FLOAT_EQ(c[0].w, 1.0f);
    EXPECT_NEAR(c[1].w, 0.75f, 1e-6f);
    EXPECT_FLOAT_EQ(c[2].w, 0.0f);
    EXPECT_NEAR(line.colorAt(0.5f).w, 0.5f, 1e-6f);
    EXPECT_FLOAT_EQ(line.colorAt(7.0f).w, 0.0f);  // clamped

    // The material tints the whole line.
    line.material().setColor({1, 0, 0, 0.5f});
    EXPECT_EQ(line.pointColors()[0], glm::vec4(1, 0, 0, 0.5f));

    // A line with no length (all points on one spot) fades by index.
    line.setPositions({{2, 2, 2}, {2, 2, 2}, {2, 2, 2}});
    EXPECT_NEAR(line.pointColors()[1].w, 0.25f, 1e-6f);
}

TEST_F(RenderFixture, LinePointsResizeAndRefuseBadIndices) {
    auto& go = scene.createObject("Line");
    go.transform().setPosition({10, 0, 0});
    auto& line = go.addComponent<LineRenderer>();
    line.setPositionCount(2);
    line.setPosition(1, {0, 3, 0});
    line.setPositionCount(4);  // new points repeat the last one
    EXPECT_EQ(line.position(3), glm::vec3(0, 3, 0));

    log::LogCapture capture;
    line.setPosition(4, {9, 9, 9});
    line.setPosition(-1, {9, 9, 9});
    EXPECT_TRUE(capture.contains("outside 0..3"));
    for (const glm::vec3& p : line.positions()) EXPECT_NE(p, glm::vec3(9, 9, 9));

    line.setUseWorldSpace(false);
    EXPECT_EQ(line.worldPositions()[1], glm::vec3(10, 3, 0));
    line.setPositionCount(-3);
    EXPECT_EQ(line.positionCount(), 0);
}

TEST_F(RenderFixture, VisibleListsFollowActivationAndDestruction) {
    auto& world = scene.system<RenderWorld>();
    auto& go = scene.createObject("Thing");
    auto& r = go.addComponent<MeshRenderer>(meshes::box());
    auto& line = go.addComponent<LineRenderer>();
    ASSERT_EQ(world.meshRenderers().size(), 1u);
    go.setActive(false);
    EXPECT_TRUE(world.meshRenderers().empty());
    EXPECT_TRUE(world.lineRenderers().empty());
    go.setActive(true);
    r.setEnabled(false);
    EXPECT_TRUE(world.meshRenderers().empty());
    EXPECT_EQ(world.lineRenderers().size(), 1u);
    Destroy(go);
    engine.frame(1.0f / 60.0f);
    EXPECT_TRUE(world.lineRenderers().empty());
    (void)line;
}

TEST_F(RenderFixture, VisibleListsKeepTheOrderOfJoiningThroughManyLeavings) {
    // Leavers leave holes that are closed up later; the order seen must always
    // be the order of joining, the last join counting.
    auto& world = scene.system<RenderWorld>();
    std::vector<MeshRenderer*> r;
    for (int i = 0; i < 6; ++i) r.push_back(&box("r" + std::to_string(i), {0, 0, 0}));
    const auto expectOrder = [&](std::vector<int> order, const char* when) {
        std::vector<MeshRenderer*> want;
        for (int i : order) want.push_back(r[static_cast<std::size_t>(i)]);
        EXPECT_EQ(world.meshRenderers(), want) << when;
    };
    r[1]->setEnabled(false);
    r[3]->setEnabled(false);
    r[4]->setEnabled(false);
    expectOrder({0, 2, 5}, "three of six left");
    r[1]->setEnabled(true);
    world.add(*r[1]);  // joining twice counts once
    expectOrder({0, 2, 5, 1}, "one came back, last");
    r[0]->setEnabled(false);
    r[2]->setEnabled(false);
    r[5]->setEnabled(false);  // most of the list gone before any read
    r[4]->setEnabled(true);
    expectOrder({1, 4}, "most left, one came back");
    world.remove(*r[0]);  // leaving twice is harmless
    Destroy(r[1]->gameObject());
    engine.frame(1.0f / 60.0f);
    expectOrder({4}, "destroyed");
}

// --- Particles ---------------------------------------------------------------

namespace {

ParticleSettings burstSettings() {
    ParticleSettings s;
    s.playOnAwake = false;
    s.emissionRate = 0.0f;
    s.startLifetime = {1.0f, 1.0f};
    s.startSpeed = {0.0f, 0.0f};
    return s;
}

}  // namespace

TEST_F(RenderFixture, ParticlesLiveTheirLifetimeAndFadeOverIt) {
    ParticleSettings s = burstSettings();
    s.colorOverLifeStart = {1, 1, 1, 1};
    s.colorOverLifeEnd = {1, 1, 1, 0};
    s.sizeOverLifeStart = 1.0f;
    s.sizeOverLifeEnd = 3.0f;
    s.startSize = {2.0f, 2.0f};
    auto& ps = scene.createObject("Blood").addComponent<ParticleSystem>(s);
    ps.emit(5);
    EXPECT_EQ(ps.particleCount(), 5);
    EXPECT_FALSE(ps.isPlaying());
    EXPECT_TRUE(ps.isAlive());
    ps.simulate(0.5f);
    ASSERT_EQ(ps.particleCount(), 5);
    EXPECT_NEAR(ps.particles()[0].color.w, 0.5f, 1e-5f);
    EXPECT_NEAR(ps.particles()[0].size, 4.0f, 1e-5f);
    ps.simulate(0.45f);
    EXPECT_EQ(ps.particleCount(), 5);
    ps.simulate(0.1f);
    EXPECT_EQ(ps.particleCount(), 0);
    EXPECT_FALSE(ps.isAlive());
}

TEST_F(RenderFixture, ParticlesReadTheSameHoweverSeldomTheyAreRead) {
    // Steps owed to unread particles and their colours and sizes are carried out
    // when they are next looked at: a system read after every step and one read
    // now and then, sometimes after many steps, must show the same particles,
    // through births, deaths at the cap, gravity in a turning emitter's own
    // space and a change of settings. Every random range is a single value and
    // every particle leaves from one point, so the two systems are twins (their
    // start colours, a blend of two equal colours by different random weights,
    // may differ in the last bit; a colour a step behind is off by about 0.02).
    ParticleSettings s = burstSettings();
    s.emissionRate = 24.0f;
    s.maxParticles = 9;  // below the 12 that rate and lifetime would keep alive
    s.startLifetime = {0.5f, 0.5f};
    s.startSpeed = {1.0f, 1.0f};
    s.startSize = {2.0f, 2.0f};
    s.startColorA = s.startColorB = {0.8f, 0.4f, 0.2f, 1.0f};
    s.colorOverLifeStart = {1, 1, 1, 1};
    s.colorOverLifeEnd = {0.5f, 1, 1, 0};
    s.sizeOverLifeStart = 1.0f;
    s.sizeOverLifeEnd = 0.25f;
    s.gravityModifier = 1.0f;
    s.space = SimulationSpace::Local;
    s.shapeRadius = 0.0f;
    s.shapeAngle = 0.0f;
    auto& eager = scene.createObject("ReadEveryStep").addComponent<ParticleSystem>(s);
    auto& lazy = scene.createObject("ReadSeldom").addComponent<ParticleSystem>(s);
    eager.play();
    lazy.play();
    const auto expectTwins = [&](int step) {
        const ParticleSystem& drawn = lazy;  // the renderer's const view
        ASSERT_EQ(drawn.particleCount(), eager.particleCount()) << "step " << step;
        ASSERT_EQ(drawn.particles().size(), eager.particles().size()) << "step " << step;
        for (std::size_t i = 0; i < drawn.particles().size(); ++i) {
            const Particle &a = drawn.particles()[i], &b = eager.particles()[i];
            EXPECT_EQ(a.position, b.position) << "step " << step << " particle " << i;
            EXPECT_EQ(a.velocity, b.velocity) << "step " << step << " particle " << i;
            EXPECT_EQ(a.remainingLifetime, b.remainingLifetime) << "step " << step << " particle " << i;
            EXPECT_LT(glm::length(a.color - b.color), 1e-5f) << "step " << step << " particle " << i;
            EXPECT_EQ(a.size, b.size) << "step " << step << " particle " << i;
        }
    };
    const int reads[] = {3, 20, 39, 41, 60};  // 17 and 19 unread steps among them
    for (int step = 1; step <= 60; ++step) {
        if (step == 40) {
            // Changed between steps: the next step uses it, for both.
            eager.settings.colorOverLifeEnd = lazy.settings.colorOverLifeEnd = {1, 0, 1, 0.5f};
            eager.settings.sizeOverLifeEnd = lazy.settings.sizeOverLifeEnd = 3.0f;
        }
        // Both emitters turn, so gravity in their own space turns the other way.
        for (ParticleSystem* ps : {&eager, &lazy}) ps->transform().setEulerAngles({0, 0, 3.0f * static_cast<float>(step)});
        eager.simulate(1.0f / 60.0f);
        lazy.simulate(1.0f / 60.0f);
        (void)eager.particles();
        if (std::find(std::begin(reads), std::end(reads), step) != std::end(reads)) expectTwins(step);
    }
    EXPECT_EQ(lazy.particleCount(), 9) << "the cap holds";
    EXPECT_LT(lazy.particles()[0].color.w, 0.9f) << "the oldest have faded";
    EXPECT_GT(glm::length(lazy.particles()[0].velocity), 2.0f) << "gravity pulled them";

    // A change after the step and before the read is not the step's: the read
    // shows the colours the step gave.
    lazy.simulate(1.0f / 60.0f);
    eager.simulate(1.0f / 60.0f);
    (void)eager.particles();
    lazy.settings.colorOverLifeEnd = {0, 0, 0, 0};
    lazy.settings.sizeOverLifeEnd = 10.0f;
    expectTwins(61);

    // Stopped, the unread ones still die on time: none outlives half a second.
    lazy.stop();
    lazy.simulate(1.0f / 60.0f);
    EXPECT_TRUE(lazy.isAlive());
    for (int i = 0; i < 30; ++i) lazy.simulate(1.0f / 60.0f);
    EXPECT_FALSE(lazy.isAlive());
}

TEST_F(RenderFixture, ParticleEmissionCountsFollowRateDurationAndCap) {
    struct Case {
        const char* what;
        float rate, duration;
        bool looping;
        int maxParticles;
        float lifetime, runSeconds;
        int expectedAlive;
    };
    const Case cases[] = {
        {"one non-looping cycle emits rate x duration", 10.0f, 1.0f, false, 1000, 10.0f, 3.0f, 10},
        {"a looping system keeps emitting", 10.0f, 1.0f, true, 1000, 10.0f, 2.5f, 25},
        {"the cap drops the rest", 100.0f, 1.0f, true, 30, 10.0f, 1.0f, 30},
        {"old particles die as new ones come", 20.0f, 1.0f, true, 1000, 0.5f, 3.0f, 10},
    };
    for (const Case& c : cases) {
        ParticleSettings s = burstSettings();
        s.emissionRate = c.rate;
        s.duration = c.duration;
        s.looping = c.looping;
        s.maxParticles = c.maxParticles;
        s.startLifetime = {c.lifetime, c.lifetime};
        auto& ps = scene.createObject(c.what).addComponent<ParticleSystem>(s);
        ps.play();
        const int steps = static_cast<int>(std::lround(c.runSeconds * 60.0f));
        for (int i = 0; i < steps; ++i) ps.simulate(1.0f / 60.0f);
        EXPECT_NEAR(ps.particleCount(), c.expectedAlive, 1) << c.what;
        EXPECT_EQ(ps.isPlaying(), c.looping) << c.what;
    }
}

TEST_F(RenderFixture, ParticlesAreWritableAndMoveWithGravityOnGameTime) {
    ParticleSettings s = burstSettings();
    s.gravityModifier = 1.0f;
    s.space = SimulationSpace::World;
    s.shapeRadius = 0.0f;  // all from one point
    auto& go = scene.createObject("Sparks");
    go.transform().setPosition({0, 10, 0});
    auto& ps = go.addComponent<ParticleSystem>(s);
    ps.emit(3);
    ps.particles()[1].remainingLifetime = 0.0f;  // game code may end a particle early
    ps.particles()[2].velocity = {5, 0, 0};
    const float y0 = ps.particles()[0].position.y;

    // At time scale 0 the scene's frames leave particles where they are.
    Time::timeScale = 0.0f;
    engine.runFrames(10);
    ASSERT_EQ(ps.particleCount(), 3);
    EXPECT_EQ(ps.particles()[0].position.y, y0);

    Time::timeScale = 1.0f;
    engine.runFrames(30);  // half a second
    ASSERT_EQ(ps.particleCount(), 2);
    EXPECT_LT(ps.particles()[0].position.y, y0 - 1.0f);  // fell about 1.2 units
    EXPECT_GT(ps.particles()[0].position.y, y0 - 1.5f);
    EXPECT_NEAR(ps.particles()[1].position.x - ps.particles()[0].position.x, 2.5f, 0.1f);
}

TEST_F(RenderFixture, PlayOnAwakeRestartsFreshWhenReactivated) {
    ParticleSettings s = burstSettings();
    s.playOnAwake = true;
    s.emissionRate = 60.0f;
    auto& go = scene.createObject("Fire");
    auto& ps = go.addComponent<ParticleSystem>(s);
    EXPECT_TRUE(ps.isPlaying());
    engine.runFrames(30);
    EXPECT_GT(ps.particleCount(), 20);
    go.setActive(false);
    EXPECT_EQ(ps.particleCount(), 0);
    go.setActive(true);
    EXPECT_TRUE(ps.isPlaying());
    EXPECT_EQ(ps.time(), 0.0f);
    ps.stop();
    engine.runFrames(90);  // live ones finish, no new ones come
    EXPECT_EQ(ps.particleCount(), 0);
}
