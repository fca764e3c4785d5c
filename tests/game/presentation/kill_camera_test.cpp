// The kill camera: it trails its target in slow motion for a second of real
// time, then puts the camera back and leaves a pause that came meanwhile alone.
#include <gtest/gtest.h>

#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/runtime/Engine.h"
#include "game/presentation/FollowArrow.h"
#include "game/presentation/KillCamera.h"

using namespace eng;
using game::FollowArrow;
using game::KillCamera;

namespace {
// Plays the kill shot on a bare engine and steps it frame by frame to its three endings: time
// running out, a pause in the middle, and the loss of its target. KillCamera drives the
// FollowArrow on the same object and changes the global Time::timeScale, so the tests read both
// the camera's position and that scale. Frames are counted in real time, which the slowed clock
// does not stretch.
constexpr float kFrame = 1.0f / 60.0f;

struct KillCamScene {
    Engine engine;
    GameObject& camera = engine.scene().createObject("Main Camera");
    GameObject& arrow = engine.scene().createObject("Arrow");
    FollowArrow& trail = camera.addComponent<FollowArrow>();
    KillCamera& kill = camera.addComponent<KillCamera>();
    KillCamScene() {
        camera.transform().setPosition({0, 6, -3});
        arrow.transform().setPosition({0, 1, 20});
        // The trail starts disabled, so the camera keeps its place until the shot, which reaches
        // the trail through follow.
        trail.setEnabled(false);
        kill.follow = &trail;
        KillCamera::Enabled = true;
    }
    // Enabled is static and would otherwise stay on for later tests in the process.
    ~KillCamScene() { KillCamera::Enabled = false; }
};
}  // namespace

TEST(KillCamera, TrailsInSlowMotionForASecondThenPutsTheCameraBack) {
    KillCamScene s;
    s.engine.frame(kFrame);
    s.kill.play(s.arrow.transform());
    EXPECT_TRUE(s.kill.playing());
    EXPECT_FLOAT_EQ(Time::timeScale, KillCamera::kSlowTimeScale);
    s.engine.runFrames(30, kFrame);  // half a second of real time
    // The two start about 23.5 units apart, so a distance under 10 proves that the camera moved.
    EXPECT_LT(glm::distance(s.camera.transform().position(), s.arrow.transform().position()), 10.0f) << "trails the arrow";
    // 30 + 40 frames are about 1.17 s, past the one second of the shot.
    s.engine.runFrames(40, kFrame);
    EXPECT_FALSE(s.kill.playing());
    EXPECT_FLOAT_EQ(Time::timeScale, 1.0f);
    s.engine.runFrames(40, kFrame);
    EXPECT_LT(glm::distance(s.camera.transform().position(), glm::vec3(0, 6, -3)), 1e-3f) << "back where it was";
    s.kill.play(s.arrow.transform());
    EXPECT_FALSE(s.kill.playing()) << "once a battle";
}

TEST(KillCamera, APauseDuringTheShotStaysPaused) {
    KillCamScene s;
    s.engine.frame(kFrame);
    s.kill.play(s.arrow.transform());
    s.engine.runFrames(20, kFrame);
    Time::timeScale = 0.0f;  // the game lost focus
    s.engine.runFrames(60, kFrame);
    EXPECT_FALSE(s.kill.playing());
    EXPECT_EQ(Time::timeScale, 0.0f);
    // The time scale is global, so the pause must not leak into the next test.
    Time::timeScale = 1.0f;
}

TEST(KillCamera, AnArrowThatGoesEndsTheShot) {
    KillCamScene s;
    s.engine.frame(kFrame);
    s.kill.play(s.arrow.transform());
    Destroy(s.arrow);
    s.engine.runFrames(3, kFrame);
    EXPECT_FALSE(s.kill.playing());
    EXPECT_EQ(Time::timeScale, 1.0f);
}
