// Poses: colliders following their parent chain and their bodies, bodies moved
// from code, and the bodies the world moves itself (their flight and bounds).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "PhysicsFixture.h"
#include "engine/physics/Joint.h"

using namespace eng;
using namespace physicstest;

TEST_F(PhysicsTest, CollidersFollowTheirParentChainAndScale) {
    auto& root = scene.createObject("Root");
    auto& limb = sphere("Limb", {0, 0, 0}, 0.5f);
    limb.transform().setParent(&root.transform());
    limb.transform().setLocalPosition({1, 0, 0});
    engine.frame(kDt);
    root.transform().setPosition({0, 5, 0});
    root.transform().setLocalScale(glm::vec3(2.0f));  // the limb is now at (2, 5, 0), radius 1
    engine.frame(kDt);
    EXPECT_TRUE(physics.checkSphere({2, 5, 0}, 0.01f));
    EXPECT_TRUE(physics.checkSphere({2.99f, 5, 0}, 0.0f));
    EXPECT_FALSE(physics.checkSphere({3.01f, 5, 0}, 0.0f));
    EXPECT_FALSE(physics.checkSphere({1, 0, 0}, 0.4f)) << "the old pose is still in the world";
}

TEST_F(PhysicsTest, AColliderOnAFallingBodysChildFallsWithIt) {
    // A falling crate carries a small sensor on a child; the sensor meets a zone
    // below, and right after a step queries find it where the crate now is (it
    // falls about a fifth of a unit a step by then, four times its radius). The
    // crate falls from the start, or is let go after hanging as a kinematic body.
    for (const bool heldFirst : {false, true}) {
        SCOPED_TRACE(heldFirst ? "let go" : "falling from the start");
        log.clear();
        auto& crate = box("Crate", {0, 20, 0}, {1, 1, 1});
        auto& body = crate.addComponent<RigidBody>();
        body.setKinematic(heldFirst);
        auto& sensor = sphere("Sensor", {0, 0, 0}, 0.05f, true);
        sensor.transform().setParent(&crate.transform());
        sensor.transform().setLocalPosition({2, 0, 0});
        listen(sensor);
        auto& zone = box("Zone", {2, 12, 0}, {1, 1, 1}, true);
        if (heldFirst) {
            engine.runFrames(10);
            body.setKinematic(false);
        }
        engine.runFrames(85);
        const glm::vec3 at = sensor.transform().position();
        ASSERT_LT(at.y, 11.0f) << "the crate did not fall past the zone";
        EXPECT_EQ(count(log, "Sensor enter:Zone"), 1);
        const auto found = physics.overlapSphere(at, 0.01f);
        EXPECT_NE(std::find_if(found.begin(), found.end(), [](Collider* c) { return c->gameObject().name() == "Sensor"; }),
                  found.end())
            << "the sensor is not where its crate took it";
        for (GameObject* go : {&crate, &zone}) scene.destroy(*go);
        engine.frame(kDt);
    }
}

TEST_F(PhysicsTest, ATriggerBodyTurnedBackMeetsWhatLiesBehindIt) {
    // Bounds that run ahead of a moving trigger must not hide what it meets once
    // it turns: fast (swept) and slow (judged at each step's end).
    for (const int slow : {1, 20}) {
        SCOPED_TRACE(slow == 1 ? "fast" : "slow");
        log.clear();
        auto& behind = box("Behind", {0, 0, -1.0f}, {2, 8, 0.02f});
        auto& above = box("Above", {0, 2.0f, 3.0f}, {2, 0.02f, 2});
        listen(behind);
        listen(above);
        auto& dart = sphere("Dart", {0, 0, 0}, 0.05f, true);
        auto& body = dart.addComponent<RigidBody>();
        body.setUseGravity(false);
        listen(dart);
        const float speed = 30.0f / static_cast<float>(slow);
        body.setVelocity({0, 0, speed});
        engine.runFrames(6 * slow);  // 3 units out
        body.setVelocity({0, speed, 0});
        engine.runFrames(6 * slow);  // up through the roof
        body.setVelocity({0, -2 * speed, -1.5f * speed});
        engine.runFrames(12 * slow);  // back down and behind where it started
        EXPECT_EQ(count(log, "Dart enter:Above"), 2) << "up through the roof, and down through it again";
        EXPECT_EQ(count(log, "Dart enter:Behind"), 1);
        for (GameObject* go : {&behind, &above, &dart}) scene.destroy(*go);
        engine.frame(kDt);
    }
}

TEST_F(PhysicsTest, ATriggerBodyFliesAsASolidOneDoesInOpenAir) {
    // A body whose shape is a trigger touches nothing solid, and is moved by the
    // world itself; in open air it must fly exactly as a solid one does.
    struct Case {
        const char* name;
        bool gravity;
        float drag, angularDrag;
        glm::vec3 spin;
    };
    const Case cases[] = {
        {"gravity alone", true, 0.0f, 0.05f, {0, 0, 0}},
        {"drag and spin", true, 0.4f, 0.3f, {0, 3, 9}},
        {"no gravity, drag", false, 0.8f, 0.05f, {1, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RigidBody* bodies[2];
        for (const bool trigger : {false, true}) {
            auto& go = sphere(trigger ? "Trigger" : "Solid", {trigger ? 50.0f : -50.0f, 10, 0}, 0.1f, trigger);
            auto& b = go.addComponent<RigidBody>();
            b.setUseGravity(c.gravity);
            b.setDrag(c.drag);
            b.setAngularDrag(c.angularDrag);
            b.setVelocity({3, 12, -4});
            b.setAngularVelocity(c.spin);
            bodies[trigger] = &b;
        }
        auto expectAlike = [&](int frame) {
            const Transform& s = bodies[0]->transform();
            const Transform& t = bodies[1]->transform();
            const glm::vec3 offset{100, 0, 0};
            EXPECT_LT(glm::length(t.position() - offset - s.position()), 1e-3f) << "frame " << frame;
            EXPECT_GT(std::abs(glm::dot(t.rotation(), s.rotation())), 1.0f - 1e-5f) << "frame " << frame;
            EXPECT_LT(glm::length(bodies[1]->velocity() - bodies[0]->velocity()), 1e-3f) << "frame " << frame;
            EXPECT_LT(glm::length(bodies[1]->angularVelocity() - bodies[0]->angularVelocity()), 1e-3f)
                << "frame " << frame;
            const auto found = physics.overlapSphere(t.position(), 0.01f);
            EXPECT_NE(std::find(found.begin(), found.end(), t.gameObject().getComponent<Collider>()), found.end())
                << "queries do not find the trigger where it flew, frame " << frame;
        };
        for (int i = 0; i < 90; ++i) {
            engine.frame(kDt);
            if (i == 45)
                for (RigidBody* b : bodies) b->addVelocity({0, 6, 2});
            if (i % 15 == 0) expectAlike(i);
        }
        expectAlike(90);
        EXPECT_GT(bodies[1]->transform().position().y, -40.0f) << "fell without the solid one";
        for (RigidBody* b : bodies) scene.destroy(b->gameObject());
        engine.frame(kDt);
    }

    // A joint takes such a body over: it hangs from its pivot like any other.
    auto& pivot = scene.createObject("Pivot");
    pivot.addComponent<RigidBody>().setKinematic(true);
    auto& bob = sphere("Bob", {1, 0, 0}, 0.1f, true);
    bob.addComponent<RigidBody>();
    engine.frame(kDt);
    auto& hinge = bob.addComponent<HingeJoint>();
    hinge.setAnchor({-1, 0, 0});
    hinge.setAxis({0, 0, 1});
    hinge.setConnectedBody(pivot.getComponent<RigidBody>());
    float lowest = 0.0f;
    for (int i = 0; i < 60; ++i) {
        engine.frame(kDt);
        EXPECT_NEAR(glm::length(bob.transform().position()), 1.0f, 0.03f) << "left its anchor at step " << i;
        lowest = std::min(lowest, bob.transform().position().y);
    }
    EXPECT_LT(lowest, -0.95f) << "never swung down";
}

TEST_F(PhysicsTest, MovingADynamicBodyFromCodeTeleportsItAndKeepsItsVelocity) {
    auto& ball = sphere("Ball", {0, 0, 0}, 0.1f);
    auto& body = ball.addComponent<RigidBody>();
    body.setUseGravity(false);
    body.setVelocity({6, 0, 0});
    engine.runFrames(10);
    EXPECT_NEAR(ball.transform().position().x, 1.0f, 1e-4f);
    // Set between frames, as a behaviour's Update would.
    ball.transform().setPosition({0, 5, 0});
    ball.transform().setEulerAngles({0, 90, 0});
    engine.frame(kDt);
    EXPECT_NEAR(ball.transform().position().x, 0.1f, 1e-4f);
    EXPECT_NEAR(ball.transform().position().y, 5.0f, 1e-4f);
    EXPECT_NEAR(ball.transform().eulerAngles().y, 90.0f, 1e-3f);
    EXPECT_NEAR(body.velocity().x, 6.0f, 1e-4f);
    EXPECT_TRUE(physics.checkSphere({0.1f, 5, 0}, 0.01f)) << "queries still see the old place";
}

TEST_F(PhysicsTest, AKinematicBodysVelocityIsTheMotionOfItsLastStep) {
    // Bullet works this out from the body's last two poses; the world must do the
    // same for a body it keeps out of Bullet, and the bodies it moves itself must
    // not take it away from the others.
    for (const bool shaped : {true, false}) {
        SCOPED_TRACE(shaped ? "with a collider" : "without one");
        auto& paddle = shaped ? box("Paddle", {0, 0, 0}, {1, 1, 1}) : scene.createObject("Paddle");
        auto& body = paddle.addComponent<RigidBody>();
        body.setKinematic(true);
        paddle.addComponent<Mover>(glm::vec3(0.1f, 0, 0));
        engine.runFrames(5);
        EXPECT_NEAR(body.velocity().x, 0.1f / kDt, 0.01f);
        EXPECT_NEAR(glm::length(glm::vec2(body.velocity().y, body.velocity().z)), 0.0f, 1e-4f);
        EXPECT_NEAR(glm::length(body.angularVelocity()), 0.0f, 1e-4f);
        scene.destroy(paddle);
        engine.frame(kDt);
    }
}
