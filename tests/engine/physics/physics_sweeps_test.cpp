// Sweeps: fast bodies met on their way, where they touched.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "PhysicsFixture.h"

using namespace eng;
using namespace physicstest;

TEST_F(PhysicsTest, ArrowLikeBodyLandsWhereTheBallisticFormulaSays) {
    EXPECT_EQ(physics.gravity(), glm::vec3(0.0f, -9.81f, 0.0f));
    box("Ground", {0, -0.5f, 0}, {200, 1, 200});
    const float h = 2.0f;
    const glm::vec3 v0{12.0f, 5.0f, 0.0f};
    auto& arrow = sphere("Arrow", {0, h, 0}, 0.02f, true);
    auto& body = arrow.addComponent<RigidBody>();
    body.setMass(0.1f);
    body.setVelocity(v0);
    auto& rec = listen(arrow);

    engine.runUntil([&] { return !rec.positionsAtEnter.empty(); }, 600);
    ASSERT_EQ(log, std::vector<std::string>{"Arrow enter:Ground"});
    const float g = 9.81f;
    const float tLand = (v0.y + std::sqrt(v0.y * v0.y + 2 * g * h)) / g;
    const glm::vec3 at = rec.positionsAtEnter[0];
    EXPECT_NEAR(at.x, v0.x * tLand, v0.x * kDt) << "landing point off by more than one step";
    EXPECT_NEAR(at.y, 0.02f, 0.01f) << "reported away from the ground's surface";
}

TEST_F(PhysicsTest, FastSmallSphereSweptThroughAThinBoxIsCaughtAtItsSurface) {
    // 30 units/s: half a unit each step, against a box two hundredths thick.
    auto& firstBox = box("First", {0, 0, 2.0f}, {2, 2, 0.02f});
    auto& secondBox = box("Second", {0, 0, 2.05f}, {2, 2, 0.02f});
    listen(firstBox);
    listen(secondBox);
    auto& arrow = sphere("Arrow", {0, 0, 0.1f}, 0.05f, true);
    auto& body = arrow.addComponent<RigidBody>();
    body.setUseGravity(false);
    body.setVelocity({0, 0, 30});
    auto& rec = listen(arrow);

    engine.runFrames(20);
    // Both boxes lie inside one step's path: entered in the order of the path,
    // each with the arrow standing where it touched the first box.
    ASSERT_GE(rec.positionsAtEnter.size(), 1u);
    const auto first = std::find(log.begin(), log.end(), "Arrow enter:First");
    const auto second = std::find(log.begin(), log.end(), "Arrow enter:Second");
    EXPECT_LT(first, second) << "contacts were not reported in the order of the path";
    EXPECT_NEAR(rec.positionsAtEnter[0].z, 2.0f - 0.01f - 0.05f, 0.01f);
    EXPECT_EQ(count(log, "Arrow enter:First"), 1);
    EXPECT_EQ(count(log, "First enter:Arrow"), 1);
    EXPECT_EQ(count(log, "Arrow enter:Second"), 1);
    EXPECT_EQ(count(log, "First exit:Arrow"), 1) << "a swept pass-through must end with an exit";
    EXPECT_GT(arrow.transform().position().z, 5.0f) << "the arrow did not fly on after the contact";
}
