// Which body owns which collider, as bodies come and go and parents change.
#include <gtest/gtest.h>

#include "PhysicsFixture.h"

using namespace eng;
using namespace physicstest;

TEST_F(PhysicsTest, AChangeOfParentAloneMovesAColliderToAnotherBody) {
    auto& gate = box("Gate", {0, 0, 0}, {1, 1, 1}, true);
    auto& walker = scene.createObject("Walker");
    walker.transform().setPosition({5, 0, 0});
    auto& walkerBody = walker.addComponent<RigidBody>();
    walkerBody.setKinematic(true);
    listen(walker);
    auto& shield = box("Shield", {0, 0, 0}, {0.2f, 0.2f, 0.2f});
    auto& shieldCollider = *shield.getComponent<Collider>();
    engine.runFrames(2);
    EXPECT_EQ(shieldCollider.attachedRigidbody(), nullptr);
    EXPECT_TRUE(log.empty()) << "two static colliders report nothing";

    // Nothing registers or unregisters: only the hierarchy changes.
    shield.transform().setParent(&walker.transform());
    EXPECT_EQ(shieldCollider.attachedRigidbody(), &walkerBody) << "asked before the next step";
    engine.runFrames(1);
    EXPECT_EQ(shieldCollider.attachedRigidbody(), &walkerBody);
    EXPECT_EQ(count(log, "Walker enter:Gate"), 1) << "the body's object hears about its new collider";

    shield.transform().setParent(nullptr);
    engine.runFrames(1);
    EXPECT_EQ(shieldCollider.attachedRigidbody(), nullptr);

    // A change of parent two levels above a collider moves it too, both ways.
    auto& strap = scene.createObject("Strap");
    auto& buckle = box("Buckle", {0, 0, 0}, {0.1f, 0.1f, 0.1f});
    buckle.transform().setParent(&strap.transform());
    auto& buckleCollider = *buckle.getComponent<Collider>();
    shield.transform().setParent(&strap.transform());
    engine.runFrames(1);
    EXPECT_EQ(buckleCollider.attachedRigidbody(), nullptr);
    strap.transform().setParent(&walker.transform());
    EXPECT_EQ(buckleCollider.attachedRigidbody(), &walkerBody);
    EXPECT_EQ(shieldCollider.attachedRigidbody(), &walkerBody);
    engine.runFrames(1);
    EXPECT_EQ(buckleCollider.attachedRigidbody(), &walkerBody) << "as the world has it after a step";
    EXPECT_EQ(shieldCollider.attachedRigidbody(), &walkerBody) << "as the world has it after a step";
    strap.transform().setParent(nullptr);
    engine.runFrames(1);
    EXPECT_EQ(buckleCollider.attachedRigidbody(), nullptr);
    EXPECT_EQ(shieldCollider.attachedRigidbody(), nullptr);
    (void)gate;
}

TEST_F(PhysicsTest, ABodyComingOrGoingTakesOrGivesBackTheCollidersBelowIt) {
    // Root (body) > Arm > Hand (collider); Arm gains a body of its own, then loses it.
    auto& root = scene.createObject("Root");
    auto& rootBody = root.addComponent<RigidBody>();
    rootBody.setKinematic(true);
    auto& arm = scene.createObject("Arm", &root.transform());
    auto& hand = box("Hand", {0, 0, 0}, {0.2f, 0.2f, 0.2f});
    hand.transform().setParent(&arm.transform());
    auto& handCollider = *hand.getComponent<Collider>();
    engine.runFrames(1);
    EXPECT_EQ(handCollider.attachedRigidbody(), &rootBody);

    auto& armBody = arm.addComponent<RigidBody>();
    armBody.setKinematic(true);
    engine.runFrames(1);
    EXPECT_EQ(handCollider.attachedRigidbody(), &armBody);
    armBody.setEnabled(false);
    engine.runFrames(1);
    EXPECT_EQ(handCollider.attachedRigidbody(), &rootBody) << "back to the body further up";
    rootBody.setEnabled(false);
    engine.runFrames(1);
    EXPECT_EQ(handCollider.attachedRigidbody(), nullptr);
    armBody.setEnabled(true);
    engine.runFrames(1);
    EXPECT_EQ(handCollider.attachedRigidbody(), &armBody);

    // Taken from under a body that is destroyed before the world looks again:
    // the collider must not keep the body that is gone.
    hand.transform().setParent(nullptr);
    scene.destroy(arm);
    engine.runFrames(2);
    EXPECT_EQ(handCollider.attachedRigidbody(), nullptr);
    EXPECT_TRUE(physics.overlapSphere(hand.transform().position(), 0.05f).size() == 1) << "the hand is still there";
}
