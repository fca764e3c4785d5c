// The hit-stop and the freeze: game time stands still for their span of unscaled time and
// nothing else changes, so what it held (waits, tweens, physics) resumes
// exactly where it stood and a stopped run is the unstopped one, late by the stop.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "engine/runtime/Engine.h"
#include "engine/tween/Tween.h"

using namespace eng;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

struct Host : Behaviour {};

// What a run is made of at one moment.
struct Probe {
    double gameTime = 0.0;
    float tweenedX = 0.0f;     // a 1 s tween on game time
    float unscaledX = 0.0f;    // a 1 s tween on unscaled time
    float fallenY = 0.0f;      // a body falling under gravity
    int waitsEnded = 0;        // waits of 0.1, 0.2 ... 1.0 s that have ended
};

// A scene with a game-time tween, an unscaled tween, a falling body and a row of waits.
class Timeline {
public:
    Timeline() {
        auto& host = engine_.scene().createObject("host").addComponent<Host>();
        for (int i = 1; i <= 10; ++i)
            host.StartSequence([](int* n, float s) -> Sequence {
                co_await WaitSeconds{s};
                ++*n;
            }(&waits_, 0.1f * static_cast<float>(i)));
        tweened_ = &engine_.scene().createObject("tweened").transform();
        Tween::move(*tweened_, {1, 0, 0}, 1.0f);
        unscaled_ = &engine_.scene().createObject("unscaled").transform();
        Tween::move(*unscaled_, {1, 0, 0}, 1.0f).setUnscaled();
        auto& ball = engine_.scene().createObject("ball");
        ball.addComponent<SphereCollider>().setRadius(0.1f);
        ball.addComponent<RigidBody>();
        ball.transform().setPosition({0, 100, 0});
        ball_ = &ball.transform();
        start_ = Time::time;
    }
    void frames(int n) { engine_.runFrames(n, kFrame); }
    Probe probe() const {
        return {Time::time - start_, tweened_->position().x, unscaled_->position().x, ball_->position().y, waits_};
    }

private:
    Engine engine_;
    Transform* tweened_ = nullptr;
    Transform* unscaled_ = nullptr;
    Transform* ball_ = nullptr;
    double start_ = 0.0;
    int waits_ = 0;
};

void expectSame(const Probe& a, const Probe& b, const char* when) {
    EXPECT_NEAR(a.gameTime, b.gameTime, 1e-5) << when;
    EXPECT_NEAR(a.tweenedX, b.tweenedX, 1e-5f) << when;
    EXPECT_NEAR(a.fallenY, b.fallenY, 1e-4f) << when;
    EXPECT_EQ(a.waitsEnded, b.waitsEnded) << when;
}

}  // namespace

TEST(HitStop, HoldsGameTimeForItsSpanAndTheRunResumesExactlyWhereItStood) {
    // The plain run, frame by frame.
    std::vector<Probe> plainAt;
    {
        Timeline plain;
        for (int i = 0; i <= 90; ++i) {
            plainAt.push_back(plain.probe());
            plain.frames(1);
        }
    }
    // A stop of three whole frames after frame 20: the stopped run at frame
    // 23 + k is the plain run at frame 20 + k, waits, tweens and physics alike.
    {
        Timeline stopped;
        stopped.frames(20);
        Time::hitStop(3 * kFrame);
        stopped.frames(3);
        const Probe held = stopped.probe();
        expectSame(held, plainAt[20], "while stopped");
        EXPECT_GT(held.unscaledX, plainAt[20].unscaledX) << "unscaled time is not stopped";
        EXPECT_EQ(Time::timeScale, 1.0f) << "the time scale is not the stop";
        for (int k = 1; k <= 60; ++k) {
            stopped.frames(1);
            expectSame(stopped.probe(), plainAt[20 + k], "after the stop");
        }
        EXPECT_GE(stopped.probe().waitsEnded, 7) << "the waits went on after the stop";
    }
    // A stop of a frame and a half: the half is taken out of the next frame.
    {
        Timeline stopped;
        stopped.frames(20);
        Time::hitStop(1.5f * kFrame);
        stopped.frames(2);
        EXPECT_NEAR(stopped.probe().gameTime, plainAt[20].gameTime + 0.5 * kFrame, 1e-6);
        stopped.frames(40);
        EXPECT_NEAR(stopped.probe().gameTime, plainAt[62].gameTime - 1.5 * kFrame, 1e-5);
    }
}

TEST(HitStop, StopsDoNotAddUpAndAPauseKeepsItsTimeScale) {
    Timeline run;
    run.frames(5);
    Time::hitStop(2 * kFrame);
    Time::hitStop(kFrame);  // shorter than the one running: ignored
    Time::timeScale = 0.0f;  // a pause opened during the stop
    run.frames(2);
    EXPECT_EQ(Time::timeScale, 0.0f);
    Time::timeScale = 1.0f;
    const double t = run.probe().gameTime;
    run.frames(1);
    EXPECT_NEAR(run.probe().gameTime - t, kFrame, 1e-6) << "the stop ran out while paused";
}

TEST(Frozen, HoldsGameTimeWhileSetAndKeepsTheTimeScaleAndAHitStopForAfter) {
    std::vector<Probe> plainAt;
    {
        Timeline plain;
        for (int i = 0; i <= 40; ++i) {
            plainAt.push_back(plain.probe());
            plain.frames(1);
        }
    }
    Timeline run;
    run.frames(10);
    Time::hitStop(2 * kFrame);
    Time::frozen = true;
    run.frames(30);
    const Probe held = run.probe();
    expectSame(held, plainAt[10], "while frozen");
    EXPECT_GT(held.unscaledX, plainAt[10].unscaledX) << "unscaled time runs on";
    Time::timeScale = 0.5f;  // set under the cover: it is the game's own
    Time::timeScale = 1.0f;
    Time::frozen = false;
    run.frames(2);
    expectSame(run.probe(), plainAt[10], "the hit-stop begun before the freeze runs after it");
    run.frames(20);
    expectSame(run.probe(), plainAt[30], "then the run goes on where it stood");
}
