// Self-removal (AutoDestroy) in game time, headless.
#include <gtest/gtest.h>

#include "VisualScene.h"
#include "engine/core/Time.h"
#include "game/presentation/AutoDestroy.h"

using namespace eng;
using namespace game;
using namespace visualtest;

// Two objects with different DTime values go through a running, a paused and a resumed clock, and
// a Ref to each shows when it is gone.
TEST_F(VisualScene, SelfRemovalWaitsItsTimeInGameTime) {
    GameObject& now = scene.createObject("Now");
    now.addComponent<AutoDestroy>().DTime = 0.0f;
    GameObject& later = scene.createObject("Later");
    later.addComponent<AutoDestroy>().DTime = 0.5f;
    const Ref<GameObject> nowRef = now, laterRef = later;
    engine.frame(kFrame);
    EXPECT_FALSE(nowRef) << "DTime 0 goes at the end of the frame it started";
    EXPECT_TRUE(laterRef);
    Time::timeScale = 0.0f;
    engine.runFrames(60, kFrame);
    EXPECT_TRUE(laterRef) << "paused game time holds it";
    Time::timeScale = 1.0f;
    // These 30 frames and the first one make 31/60 s of unpaused time, just past the 0.5 s wait.
    run(0.5f);
    EXPECT_FALSE(laterRef);
}
