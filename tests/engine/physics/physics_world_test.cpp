// The physics world as a whole: its queries (rays, sphere overlaps, sphere casts),
// the step at time scale 0, layers kept apart, and a run repeated exactly.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "PhysicsFixture.h"
#include "engine/core/Time.h"

using namespace eng;
using namespace physicstest;

// Each shape is tested with a sphere whose centre sits r outside a known surface point, so the two
// share just that point. That touch must count, and 0.001 further out must not. For the box top at
// y = 1 the centre is at y = 1.25.
TEST_F(PhysicsTest, SphereOverlapCountsATouchAtTheSurface) {
    struct Case {
        const char* name;
        glm::vec3 surfacePoint;  // a point on the collider's surface
        glm::vec3 outward;       // the surface normal there
    };
    box("Box", {0, 0, 0}, {2, 2, 2});
    sphere("Ball", {10, 0, 0}, 1.0f);
    capsule("Pill", {20, 0, 0}, 0.5f, 3.0f);  // caps centred at y = +-1
    const Case cases[] = {
        {"Box", {0, 1, 0}, {0, 1, 0}},
        {"Ball", {11, 0, 0}, {1, 0, 0}},
        {"Pill", {20, 1.5f, 0}, {0, 1, 0}},
        {"Pill", {19.5f, 0, 0}, {-1, 0, 0}},
    };
    const float r = 0.25f;  // distances below stay exact in binary
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const glm::vec3 touching = c.surfacePoint + c.outward * r;
        EXPECT_TRUE(physics.checkSphere(touching, r));
        const auto found = physics.overlapSphere(touching, r);
        // The shapes stand 10 apart, so the touching sphere can reach only one of them. The ASSERT
        // also keeps found[0] from being read on an empty result.
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(found[0]->name(), c.name);
        EXPECT_FALSE(physics.checkSphere(touching + c.outward * 1e-3f, r));
    }
}

// Both boxes enclose the query point, so only the filters decide what is found. With no filters
// given, triggers count as well.
TEST_F(PhysicsTest, SphereOverlapHonoursTriggerAndLayerFilters) {
    auto& zone = box("Zone", {0, 0, 0}, {1, 1, 1}, true);
    auto& wall = box("Wall", {0, 0, 0}, {1, 1, 1});
    wall.getComponent<Collider>()->setLayer(3);
    EXPECT_EQ(physics.overlapSphere({0, 0, 0}, 0.1f).size(), 2u);
    const auto solidOnly = physics.overlapSphere({0, 0, 0}, 0.1f, kAllLayers, false);
    ASSERT_EQ(solidOnly.size(), 1u);
    EXPECT_EQ(solidOnly[0]->name(), "Wall");
    EXPECT_TRUE(physics.checkSphere({0, 0, 0}, 0.1f, 1u << 3, false));
    // The mask has one bit per layer. Here the inverted mask drops Wall on layer 3 and the false
    // flag drops the trigger Zone, which leaves nothing.
    EXPECT_FALSE(physics.checkSphere({0, 0, 0}, 0.1f, ~(1u << 3), false));
    zone.setActive(false);
    EXPECT_EQ(physics.overlapSphere({0, 0, 0}, 0.1f).size(), 1u) << "an inactive collider was found";
}

TEST_F(PhysicsTest, RayMissesASurfaceAtExactlyItsLength) {
    // Each target's near surface is 1.5 from the origin along +z.
    struct Case {
        const char* name;
        // Held as a function so that each target is created only in its own turn. All three lie on
        // the same ray and would otherwise hide one another.
        std::function<void()> make;
    };
    const Case cases[] = {
        {"Box", [&] { box("Box", {0, 0, 2.5f}, {2, 2, 2}); }},
        {"Ball", [&] { sphere("Ball", {0, 0, 2.5f}, 1.0f); }},
        {"Pill", [&] {
             auto& p = capsule("Pill", {0, 0, 2.0f}, 0.5f, 3.0f);
             // The turn about z swings the long axis from y to x. The ray still meets the side, at
             // 2.0 - 0.5 = 1.5.
             p.transform().setEulerAngles({0, 0, 90});  // lying across the ray
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.make();
        RaycastHit hit;
        EXPECT_FALSE(physics.raycast({0, 0, 0}, {0, 0, 1}, 1.5f, hit));
        // The direction has length 2, yet the limit and hit.distance are in world units: the hit
        // is reported at 1.5, not at 0.75.
        ASSERT_TRUE(physics.raycast({0, 0, 0}, {0, 0, 2}, 1.501f, hit));  // direction need not be unit
        EXPECT_EQ(hit.collider->name(), c.name);
        EXPECT_NEAR(hit.distance, 1.5f, 1e-5f);
        EXPECT_NEAR(hit.point.z, 1.5f, 1e-5f);
        EXPECT_NEAR(hit.normal.z, -1.0f, 1e-5f);
        // The target is removed and a frame run before the next one is made. A leftover would be
        // hit at the same 1.5 and could be reported under the wrong name.
        scene.destroy(*scene.find(c.name));
        engine.frame(kDt);
    }
}

// Head encloses the ray's origin and must be passed over. Wall's near face is at 3 - 0.1 = 2.9.
TEST_F(PhysicsTest, RayFromInsideAColliderFindsWhatLiesBeyond) {
    box("Head", {0, 0, 0}, {1, 1, 1});
    box("Wall", {0, 0, 3}, {4, 4, 0.2f});
    RaycastHit hit;
    ASSERT_TRUE(physics.raycast({0, 0, 0}, {0, 0, 1}, 10.0f, hit));
    EXPECT_EQ(hit.collider->name(), "Wall");
    EXPECT_NEAR(hit.distance, 2.9f, 1e-5f);
    EXPECT_FALSE(physics.raycast({0, 0, 0}, {0, 0, 0}, 10.0f, hit)) << "a zero direction hit something";
}

TEST_F(PhysicsTest, NothingMovesAtTimeScaleZero) {
    auto& ball = sphere("Ball", {0, 10, 0}, 0.5f);
    ball.addComponent<RigidBody>().setVelocity({3, 0, 0});
    // Two frames at normal speed first, so the ball is already under way when time stops.
    engine.runFrames(2);
    const glm::vec3 before = ball.transform().position();
    Time::timeScale = 0.0f;
    engine.runFrames(30);
    // Compared exactly, since even a tiny drift would be movement. It is an EXPECT, so a failure
    // still goes on to the line that puts the shared time scale back to 1.
    EXPECT_EQ(ball.transform().position(), before);
    Time::timeScale = 1.0f;
    engine.runFrames(2);
    // The sideways speed and the fall must both carry on after the pause.
    EXPECT_GT(ball.transform().position().x, before.x);
    EXPECT_LT(ball.transform().position().y, before.y);
}

TEST_F(PhysicsTest, LayersSetApartMeetInNoPairUntilSetBack) {
    // The layer table is static and outlives this test's scene. A destructor resets it even when a
    // failed ASSERT returns early.
    struct Restore {
        ~Restore() {
            PhysicsWorld::setLayerCollision(3, 4, true);
            PhysicsWorld::setLayerCollision(4, 5, true);
        }
    } restore;
    PhysicsWorld::setLayerCollision(3, 4, false);
    // On layer 4: a post, a thin pane and a floor. On layer 3: a trigger walking
    // through the post, a fast trigger crossing the pane, a ball over the floor.
    auto& post = box("Post", {0, 0, 5}, {0.4f, 2, 0.4f});
    auto& pane = box("Pane", {5, 0, 2}, {2, 2, 0.02f});
    auto& floor = box("Floor", {0, -3, 0}, {40, 0.2f, 40});
    for (GameObject* go : {&post, &pane, &floor}) go->getComponent<Collider>()->setLayer(4);
    auto& sweeper = sphere("Sweeper", {-3, 0, 5}, 0.3f, true);
    sweeper.addComponent<RigidBody>().setKinematic(true);
    sweeper.addComponent<Mover>(glm::vec3(0.1f, 0, 0));
    auto& dart = sphere("Dart", {5, 0, 0.1f}, 0.05f, true);
    auto& dartBody = dart.addComponent<RigidBody>();
    // Without gravity the dart flies straight along z at 30 units a second. In 1/60 s that is 0.5,
    // far more than the pane's 0.02 plus the dart's 0.1 diameter, so checking end positions alone
    // could miss the crossing.
    dartBody.setUseGravity(false);
    auto& ball = sphere("Ball", {-5, -2, 0}, 0.25f);
    auto& ballBody = ball.addComponent<RigidBody>();
    for (GameObject* go : {&sweeper, &dart, &ball}) {
        go->getComponent<Collider>()->setLayer(3);
        listen(*go);
    }
    // Puts the three movers back at their starts, so that each phase begins alike. The ball's
    // velocity must be cleared too, as it may have been falling for a whole phase.
    auto launch = [&] {
        sweeper.transform().setPosition({-3, 0, 5});
        dart.transform().setPosition({5, 0, 0.1f});
        dartBody.setVelocity({0, 0, 30});
        ball.transform().setPosition({-5, -2, 0});
        ballBody.setVelocity({0, 0, 0});
    };

    launch();
    engine.runFrames(60);
    // The message is built only when the check fails, so front() is never called on an empty log.
    EXPECT_TRUE(log.empty()) << "first report: " << log.front();
    // The floor spans y = -3.1 to -2.9. A resting ball has its centre near -2.65, so below -3.5
    // means it went through and above -3.0 means it was held.
    EXPECT_LT(ball.transform().position().y, -3.5f) << "the ball did not fall through the floor";
    RaycastHit hit;
    // Cast at x = -8, clear of the ball at x = -5, so the floor is what lies below.
    ASSERT_TRUE(physics.raycast({-8, 5, 0}, {0, -1, 0}, 20, hit));
    EXPECT_EQ(hit.collider->gameObject().name(), "Floor") << "queries must still see both layers";

    // Set back: the pairs are made afresh.
    PhysicsWorld::setLayerCollision(3, 4, true);
    launch();
    engine.runFrames(60);
    // The log was empty until now, so these counts cover this phase alone. One event per pair is
    // expected, however many frames the contact lasts.
    EXPECT_EQ(count(log, "Sweeper enter:Post"), 1);
    EXPECT_EQ(count(log, "Dart enter:Pane"), 1);
    EXPECT_EQ(count(log, "Ball hit:Floor"), 1);
    EXPECT_GT(ball.transform().position().y, -3.0f) << "the ball fell through the floor";

    // Pairs already made are dropped when the table changes, or a collider's
    // layer does, though nothing moves.
    PhysicsWorld::setLayerCollision(3, 4, false);
    // No launch here: the ball starts from rest on the floor, and only the table change can make
    // it fall.
    engine.runFrames(60);
    EXPECT_LT(ball.transform().position().y, -3.5f) << "the ball still rests on a floor set apart";
    PhysicsWorld::setLayerCollision(3, 4, true);
    launch();
    engine.runFrames(60);
    // The ball must be resting again first, or the fall checked below would prove nothing about
    // the layer change.
    ASSERT_GT(ball.transform().position().y, -3.0f);
    // The ball is still on layer 3, so this entry does not touch it until setLayer moves it to 5.
    PhysicsWorld::setLayerCollision(4, 5, false);
    ball.getComponent<Collider>()->setLayer(5);
    engine.runFrames(60);
    EXPECT_LT(ball.transform().position().y, -3.5f) << "the ball on layer 5 still rests on the floor";
}

TEST_F(PhysicsTest, SphereCastFindsTheFirstColliderOnItsPath) {
    box("Near", {0, 0, 3}, {1, 1, 0.1f});
    box("Far", {0, 0, 6}, {1, 1, 0.1f});
    box("Around", {0, 0, 0}, {0.5f, 0.5f, 0.5f});  // overlapped at the start: ignored
    RaycastHit hit;
    ASSERT_TRUE(physics.sphereCast({0, 0, 0}, 0.2f, {0, 0, 1}, 10.0f, hit));
    EXPECT_EQ(hit.collider->name(), "Near");
    // The distance is how far the centre travels: the near face at 2.95 less the radius 0.2 gives
    // 2.75. The hit point lies on the face itself, and a cast of 2.5 stops short of it.
    EXPECT_NEAR(hit.distance, 3.0f - 0.05f - 0.2f, 0.01f);
    EXPECT_NEAR(hit.point.z, 2.95f, 0.01f);
    EXPECT_FALSE(physics.sphereCast({0, 0, 0}, 0.2f, {0, 0, 1}, 2.5f, hit));
}

TEST(PhysicsDeterminism, TheSameSceneRunsTheSameTwice) {
    // Bodies tumbling onto each other and through a trigger: the events and the
    // final poses of two runs must match exactly.
    auto run = [] {
        // Each run builds its own engine and scene, so nothing in them carries over from the first
        // run to the second.
        Engine engine;
        Scene& scene = engine.scene();
        std::vector<std::string> events;
        auto& ground = scene.createObject("Ground");
        ground.transform().setPosition({0, -0.5f, 0});
        ground.addComponent<BoxCollider>().setSize({20, 1, 20});
        auto& zone = scene.createObject("Zone");
        zone.transform().setPosition({0, 0.5f, 0});
        auto& zc = zone.addComponent<BoxCollider>();
        zc.setSize({3, 1, 3});
        zc.setTrigger(true);
        // Zone and rocks all log to one list, so the order of events between objects is compared
        // as well.
        zone.addComponent<ContactLog>(events);
        std::vector<GameObject*> rocks;
        for (int i = 0; i < 12; ++i) {
            auto& rock = scene.createObject("Rock" + std::to_string(i));
            // Rocks are stacked 0.6 apart with small sideways offsets, so they land unevenly on
            // one another. Rock 5, for example, starts at (0.6, 4.0, 0.2).
            rock.transform().setPosition({0.3f * (i % 3), 1.0f + 0.6f * i, 0.2f * (i % 2)});
            rock.transform().setEulerAngles({10.0f * i, 5.0f * i, 0});
            if (i % 2)
                rock.addComponent<SphereCollider>().setRadius(0.25f);
            else
                rock.addComponent<BoxCollider>().setSize(glm::vec3(0.5f));
            rock.addComponent<RigidBody>();
            rock.addComponent<ContactLog>(events);
            rocks.push_back(&rock);
        }
        engine.runFrames(180);
        std::vector<float> state;
        for (GameObject* r : rocks) {
            const glm::vec3 p = r->transform().position();
            const glm::quat q = r->transform().rotation();
            // Seven floats per rock, 84 in all, later compared with no tolerance.
            state.insert(state.end(), {p.x, p.y, p.z, q.x, q.y, q.z, q.w});
        }
        return std::make_pair(events, state);
    };
    const auto first = run();
    const auto second = run();
    // Two empty logs would also be equal, so this makes sure that there was something to compare.
    EXPECT_GT(first.first.size(), 12u) << "the scene produced too few events to compare";
    EXPECT_EQ(first.first, second.first);
    EXPECT_EQ(first.second, second.second);
}
