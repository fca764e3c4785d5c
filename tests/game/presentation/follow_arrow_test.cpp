// The trailing camera (FollowArrow) on a bare scene, headless.
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "VisualScene.h"
#include "game/presentation/FollowArrow.h"

using namespace eng;
using namespace game;
using namespace visualtest;

// Checks the angle blend by itself first, then lets a camera with FollowArrow run without a target
// and with one until it has settled.
TEST_F(VisualScene, TheTrailingCameraTakesTheShorterWayRoundAndSettlesBehindItsTarget) {
    struct Case {
        float from, to, expectedHalfway;
    };
    // The blend does not wrap its result: 170 to -170 is a turn of +20, so halfway is 180, while
    // 350 to 10 passes through 360 rather than 0.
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
    // A yaw of 90 faces +x, so 4 behind the arrow is x = 5 - 4 = 1, and 1 above it is y = 3 + 1 =
    // 4.
    EXPECT_NEAR(p.x, 1.0f, 0.05f);
    EXPECT_NEAR(p.y, 4.0f, 0.05f);
    EXPECT_NEAR(p.z, 5.0f, 0.05f);
    EXPECT_GT(glm::dot(camGo.transform().forward(), glm::normalize(glm::vec3(5, 3, 5) - p)), 0.999f);
}
