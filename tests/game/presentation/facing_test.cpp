// Billboards and camera-facing objects on a bare scene, headless.
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "VisualScene.h"
#include "game/presentation/Facing.h"

using namespace eng;
using namespace game;
using namespace visualtest;

// A marker and a bar are watched by a camera from three sides: the first has to turn towards the
// camera's position, the second has to copy its rotation.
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
        marker.transform().setPosition({1, 1, 1});
        marker.addComponent<BillBoard>();
        GameObject& bar = local.scene().createObject("HealthBar");
        bar.transform().setPosition({-2, 1, 3});
        bar.addComponent<CamFacing>();
        local.runFrames(2, kFrame);
        const glm::vec3 toCamera = glm::normalize(at - marker.transform().position());
        // The marker sits one unit above the point the camera looks at. Merely reversing the
        // camera's forward would score about 0.994 for the first view, so the 0.999 limit tells
        // the two behaviours apart.
        EXPECT_GT(glm::dot(marker.transform().forward(), toCamera), 0.999f) << at.x << "," << at.y << "," << at.z;
        EXPECT_GT(glm::dot(bar.transform().forward(), camGo.transform().forward()), 0.999f);
        // Matching forward alone would still allow any roll about that axis; matching up as well
        // rules it out.
        EXPECT_GT(glm::dot(bar.transform().up(), camGo.transform().up()), 0.999f);
    }
}
