// Building: shapes offset from their bodies, shapes that change size, static
// colliders that appear or vanish beside sleeping bodies, and joints.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "PhysicsFixture.h"
#include "engine/physics/Joint.h"

using namespace eng;
using namespace physicstest;

TEST_F(PhysicsTest, TriggerOffsetFromItsBodyReportsLikeAnyOther) {
    // A trap: a kinematic body whose trigger sits above its origin. Box against
    // box is decided by Bullet's own test, through the offset wrapper.
    for (const bool sphereFoot : {false, true}) {
        SCOPED_TRACE(sphereFoot ? "sphere foot" : "box foot");
        log.clear();
        auto& trap = box("Trap", {0, 0, 0}, {1.8f, 1.4f, 1.4f}, true);
        trap.getComponent<BoxCollider>()->setCenter({0, 0.7f, 0});
        trap.addComponent<RigidBody>().setKinematic(true);
        listen(trap);
        auto& walker = scene.createObject("Walker");
        walker.transform().setPosition({-3, 0, 0});
        walker.addComponent<RigidBody>().setKinematic(true);
        walker.addComponent<Mover>(glm::vec3(0.05f, 0, 0));
        auto& foot = sphereFoot ? sphere("Foot", {}, 0.1f) : box("Foot", {}, glm::vec3(0.2f));
        foot.transform().setParent(&walker.transform(), false);
        foot.transform().setLocalPosition({0, 1.3f, 0});  // above the trap's origin, inside its volume
        engine.runFrames(120);
        EXPECT_EQ(log, (std::vector<std::string>{"Trap enter:Foot", "Trap exit:Foot"}));
        scene.destroy(trap);
        scene.destroy(walker);
        engine.frame(kDt);
    }
}

TEST_F(PhysicsTest, StaticCollidersAppearingOrVanishingActOnBodiesLongAtRest) {
    // Two rocks settle (long enough to fall asleep): one on the ground, one on a
    // platform. Then the platform goes and a wall appears where the first rock is.
    box("Ground", {0, -0.5f, 0}, {40, 1, 40});
    auto& platform = box("Platform", {5, 0.5f, 0}, {2, 1, 2});
    auto& high = box("High", {5, 1.25f, 0}, glm::vec3(0.5f));
    high.addComponent<RigidBody>();
    listen(high);
    auto& low = box("Low", {0, 0.25f, 0}, glm::vec3(0.5f));
    low.addComponent<RigidBody>();
    listen(low);
    engine.runFrames(300);
    ASSERT_EQ(count(log, "High hit:Platform"), 1);
    ASSERT_EQ(count(log, "Low hit:Ground"), 1);

    log.clear();
    scene.destroy(platform);
    box("Wall", {0.4f, 0.25f, 0}, glm::vec3(0.5f));  // 0.1 into the low rock
    engine.runFrames(60);
    EXPECT_NEAR(high.transform().position().y, 0.25f, 0.02f) << "the rock stayed up where the platform was";
    EXPECT_EQ(count(log, "High hit:Ground"), 1);
    EXPECT_LT(low.transform().position().x, -0.05f) << "the wall did not push the rock out";
    EXPECT_EQ(count(log, "Low hit:Wall"), 1);
}

TEST_F(PhysicsTest, GrowingSphereTriggerReachesWhatWasOutside) {
    auto& blast = sphere("Blast", {0, 0, 0}, 0.5f, true);
    auto& enemy = box("Enemy", {2, 0, 0}, {0.5f, 0.5f, 0.5f});
    enemy.addComponent<RigidBody>().setKinematic(true);
    listen(enemy);
    auto& radius = *blast.getComponent<SphereCollider>();
    engine.runFrames(2);
    EXPECT_TRUE(log.empty());
    for (int i = 0; i < 20 && log.empty(); ++i) {
        radius.setRadius(radius.radius() + 0.1f);
        engine.frame(kDt);
    }
    EXPECT_EQ(log, std::vector<std::string>{"Enemy enter:Blast"});
    EXPECT_NEAR(radius.radius(), 1.8f, 0.051f) << "the entry came at the wrong radius";
}

TEST_F(PhysicsTest, JointsHoldABodyAtItsAnchorUnderGravity) {
    struct Case {
        const char* name;
        std::function<void(GameObject&)> attach;
        float lowestMin, lowestMax;  // where the limb's centre may swing down to
    };
    const Case cases[] = {
        {"hinge", [](GameObject& bob) {
             auto& j = bob.addComponent<HingeJoint>();
             j.setAnchor({-1, 0, 0});
             j.setAxis({0, 0, 1});
         }, -1.015f, -0.97f},
        {"cone-twist", [](GameObject& bob) {
             auto& j = bob.addComponent<ConeTwistJoint>();
             j.setAnchor({-1, 0, 0});
             j.setAxis({-1, 0, 0});
             j.setLimits(60, 60, 20);  // stops short of hanging straight down
         }, -std::sin(glm::radians(66.0f)), -std::sin(glm::radians(54.0f))},
    };
    for (const bool pivotShape : {true, false})
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (pivotShape ? " on a pivot with a collider" : " on a bare pivot"));
        // A limb level with its pivot at (0, 0, 0), hanging from its end, swings down.
        auto& pivot = scene.createObject("Pivot");
        if (pivotShape) pivot.addComponent<SphereCollider>().setRadius(0.05f);
        auto& pivotBody = pivot.addComponent<RigidBody>();
        pivotBody.setKinematic(true);
        auto& bob = box("Bob", {1, 0, 0}, {1.8f, 0.2f, 0.2f});
        bob.addComponent<RigidBody>();
        engine.frame(kDt);  // the joint comes after both bodies are in the world
        c.attach(bob);
        bob.getComponent<Joint>()->setConnectedBody(&pivotBody);
        float lowest = 0.0f;
        for (int i = 0; i < 120; ++i) {
            engine.frame(kDt);
            const glm::vec3 p = bob.transform().position();
            EXPECT_NEAR(glm::length(p), 1.0f, 0.03f) << "left its anchor at step " << i;
            lowest = std::min(lowest, p.y);
        }
        EXPECT_TRUE(bob.getComponent<Joint>()->built());
        EXPECT_GE(lowest, c.lowestMin) << "swung past its limit";
        EXPECT_LE(lowest, c.lowestMax) << "never swung down as far as it may";
        scene.destroy(pivot);
        scene.destroy(bob);
        engine.frame(kDt);
    }
}
