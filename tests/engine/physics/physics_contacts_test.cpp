// Contact gathering and dispatch: trigger and solid contacts reported once, in
// order, with their details, and callbacks that disable or destroy what they hear of.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "PhysicsFixture.h"

using namespace eng;
using namespace physicstest;

TEST_F(PhysicsTest, KinematicBodyMovedIntoATriggerReportsOnceOnBothSides) {
    auto& gate = box("Gate", {0, 0, 0}, {1, 1, 1}, true);
    listen(gate);
    auto& walker = scene.createObject("Walker");
    walker.transform().setPosition({-3.05f, 0, 0});
    auto& walkerBody = walker.addComponent<RigidBody>();
    walkerBody.setKinematic(true);
    walker.addComponent<Mover>(glm::vec3(0.1f, 0, 0));
    // The collider sits on a child: the body's object hears about it too.
    auto& foot = scene.createObject("Foot", &walker.transform());
    auto& footCollider = foot.addComponent<BoxCollider>();
    footCollider.setSize({0.2f, 0.2f, 0.2f});
    EXPECT_EQ(footCollider.attachedRigidbody(), &walkerBody);
    EXPECT_EQ(gate.getComponent<Collider>()->attachedRigidbody(), nullptr);
    listen(walker);

    std::vector<float> xAtEnter;
    struct Probe : Behaviour {
        std::vector<float>* xs;
        Transform* walker;
        Probe(std::vector<float>& x, Transform& w) : xs(&x), walker(&w) {}
        void OnTriggerEnter(Collider&) override { xs->push_back(walker->position().x); }
    };
    gate.addComponent<Probe>(xAtEnter, walker.transform());

    engine.runFrames(60);  // from x = -3.05 to +2.95, through the gate
    EXPECT_EQ(count(log, "Gate enter:Foot"), 1);
    EXPECT_EQ(count(log, "Walker enter:Gate"), 1);
    EXPECT_EQ(count(log, "Gate exit:Foot"), 1);
    EXPECT_EQ(count(log, "Walker exit:Gate"), 1);
    // Seen in the very step the move made them overlap: the foot's leading face
    // (x + 0.1) passes the gate's face (-0.5) once x reaches -0.55.
    ASSERT_EQ(xAtEnter.size(), 1u);
    EXPECT_NEAR(xAtEnter[0], -0.55f, 1e-3f) << "trigger saw the kinematic body a step late";
}

TEST_F(PhysicsTest, TriggerWalkingPastThingsLongAtRestMeetsEachOnce) {
    // Bodies that have settled and gone to sleep, a collider on a child of one of
    // them, colliders that never moved and a still trigger: a kinematic trigger
    // parked until all of that has long been quiet then walks along the row.
    box("Ground", {0, -0.5f, 0}, {60, 1, 10});
    std::vector<std::string> names;
    for (int i = 0; i < 4; ++i) {
        names.push_back("Rock" + std::to_string(i));
        box(names.back(), {2.0f * i, 0.25f, 0}, glm::vec3(0.5f)).addComponent<RigidBody>();
    }
    auto& handle = scene.createObject("Handle", &scene.find("Rock3")->transform());
    handle.transform().setLocalPosition({0, 0, 0.6f});
    handle.addComponent<BoxCollider>().setSize(glm::vec3(0.2f));
    names.push_back("Handle");
    for (int i = 0; i < 3; ++i) {
        names.push_back("Post" + std::to_string(i));
        box(names.back(), {10.0f + 2.0f * i, 0.25f, 0}, glm::vec3(0.5f));
    }
    names.push_back("Zone");
    box("Zone", {16, 0.25f, 0}, glm::vec3(0.5f), true);

    auto& sweeper = sphere("Sweeper", {-3, 0.35f, 0.3f}, 0.3f, true);
    sweeper.addComponent<RigidBody>().setKinematic(true);
    listen(sweeper);
    engine.runFrames(300);
    ASSERT_TRUE(log.empty());

    sweeper.addComponent<Mover>(glm::vec3(0.05f, 0, 0));
    engine.runFrames(440);  // to x = 19
    for (const std::string& n : names) {
        EXPECT_EQ(count(log, "Sweeper enter:" + n), 1) << n;
        EXPECT_EQ(count(log, "Sweeper exit:" + n), 1) << n;
    }
    EXPECT_EQ(log.size(), 2 * names.size());
}

TEST_F(PhysicsTest, ABodyStoppedAtItsFirstContactMeetsNothingFurther) {
    // What an arrow does: stick (kinematic, collider off) in the first thing it meets.
    struct Sticky : Behaviour {
        std::vector<std::string>* hits;
        explicit Sticky(std::vector<std::string>& h) : hits(&h) {}
        void OnTriggerEnter(Collider& other) override {
            hits->push_back(other.name());
            auto* body = gameObject().getComponent<RigidBody>();
            body->setVelocity({0, 0, 0});
            body->setKinematic(true);
            transform().setParent(&other.transform());
            gameObject().getComponent<Collider>()->setEnabled(false);
        }
    };
    std::vector<std::string> hits;
    // Both lie on the path of one step (z 1.5 to 2.0).
    box("Head", {0, 0, 1.7f}, {0.2f, 0.2f, 0.2f});
    box("Chest", {0, 0, 1.95f}, {0.2f, 0.2f, 0.2f});
    auto& arrow = sphere("Arrow", {0, 0, 0}, 0.02f, true);
    auto& body = arrow.addComponent<RigidBody>();
    body.setUseGravity(false);
    body.setVelocity({0, 0, 30});
    arrow.addComponent<Sticky>(hits);

    engine.runFrames(30);
    EXPECT_EQ(hits, std::vector<std::string>{"Head"});
    EXPECT_NEAR(arrow.transform().position().z, 1.6f - 0.02f, 0.01f) << "stuck away from the head's face";
    EXPECT_EQ(arrow.transform().parent()->gameObject().name(), "Head");
}

TEST_F(PhysicsTest, DestroyingAndDisablingInsideTriggerCallbacksIsSafe) {
    // A bomb whose trigger overlaps three targets at once destroys itself and
    // each target it is told about; a shield disables its own collider.
    struct Bomb : Behaviour {
        int* calls;
        explicit Bomb(int& c) : calls(&c) {}
        void OnTriggerEnter(Collider& other) override {
            ++*calls;
            Destroy(other.gameObject());
            Destroy(gameObject());
        }
    };
    struct Shield : Behaviour {
        int calls = 0;
        void OnTriggerEnter(Collider&) override {
            ++calls;
            gameObject().getComponent<Collider>()->setEnabled(false);
        }
    };
    auto& bomb = sphere("Bomb", {0, 0, 0}, 1.0f, true);
    bomb.addComponent<RigidBody>().setKinematic(true);
    int bombCalls = 0;
    bomb.addComponent<Bomb>(bombCalls);
    for (int i = 0; i < 3; ++i) listen(box("Target" + std::to_string(i), {0.2f * i, 0, 0}, {0.5f, 0.5f, 0.5f}));
    auto& shieldObj = sphere("Shield", {5, 0, 0}, 1.0f, true);
    auto& shield = shieldObj.addComponent<Shield>();
    box("A", {5, 0, 0}, {0.2f, 0.2f, 0.2f}).addComponent<RigidBody>().setKinematic(true);
    box("B", {5.3f, 0, 0}, {0.2f, 0.2f, 0.2f}).addComponent<RigidBody>().setKinematic(true);

    engine.runFrames(3);
    EXPECT_EQ(bombCalls, 1) << "the bomb was called after asking for its own destruction";
    EXPECT_EQ(scene.find("Bomb"), nullptr);
    // The bomb heard of one target, then was gone: the others are still there and
    // were told nothing after the bomb's destruction was asked for.
    int left = 0;
    for (int i = 0; i < 3; ++i) left += scene.find("Target" + std::to_string(i)) != nullptr;
    EXPECT_EQ(left, 2);
    EXPECT_TRUE(log.empty()) << log.size() << " calls after the bomb went";
    EXPECT_EQ(shield.calls, 1) << "a disabled trigger kept receiving contacts";
    engine.runFrames(3);
    EXPECT_EQ(shield.calls, 1);
}

TEST_F(PhysicsTest, SolidContactReportsPointNormalAndClosingVelocity) {
    auto& ground = box("Ground", {0, -0.5f, 0}, {10, 1, 10});
    listen(ground);
    auto& ball = sphere("Ball", {0, 1.0f, 0}, 0.25f);
    ball.addComponent<RigidBody>();
    auto& rec = listen(ball);

    engine.runFrames(90);
    EXPECT_EQ(count(log, "Ball hit:Ground"), 1);
    EXPECT_EQ(count(log, "Ground hit:Ball"), 1);
    const Collision& c = rec.lastCollision;
    EXPECT_NEAR(c.point.y, 0.0f, 0.02f);
    EXPECT_NEAR(c.normal.y, 1.0f, 1e-3f) << "normal should point from the ground to the ball";
    // Falling 0.75 units: about sqrt(2 g 0.75) = 3.8 units/s downward at impact.
    EXPECT_NEAR(c.relativeVelocity.y, -std::sqrt(2 * 9.81f * 0.75f), 0.3f);
    EXPECT_EQ(c.rigidbody, nullptr);
    EXPECT_NEAR(ball.transform().position().y, 0.25f, 0.02f) << "the ball did not come to rest on the ground";
}

TEST_F(PhysicsTest, ManyLandingsEachReportOnceAndAgainAfterLeavingTheGround) {
    // More bodies than the contact bookkeeping starts with room for, all resting
    // at once; then every third one is lifted and dropped again.
    box("Ground", {0, -0.5f, 0}, {40, 1, 40});
    std::vector<GameObject*> balls;
    for (int i = 0; i < 150; ++i) {
        auto& ball = sphere("Ball" + std::to_string(i), {-15.0f + (i % 15) * 2.0f, 0.5f, -10.0f + (i / 15) * 2.0f},
                            0.25f);
        ball.addComponent<RigidBody>();
        listen(ball);
        balls.push_back(&ball);
    }
    engine.runFrames(60);
    for (int i = 0; i < 150; ++i) ASSERT_EQ(count(log, "Ball" + std::to_string(i) + " hit:Ground"), 1) << i;
    ASSERT_EQ(log.size(), 150u) << "a resting contact was reported again";

    log.clear();
    for (int i = 0; i < 150; i += 3) {
        const glm::vec3 p = balls[i]->transform().position();
        balls[i]->transform().setPosition({p.x, 1.0f, p.z});
        balls[i]->getComponent<RigidBody>()->setVelocity(glm::vec3(0.0f));
    }
    engine.runFrames(60);
    for (int i = 0; i < 150; ++i)
        EXPECT_EQ(count(log, "Ball" + std::to_string(i) + " hit:Ground"), i % 3 == 0 ? 1 : 0) << i;
}
