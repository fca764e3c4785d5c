// AudioSource on real objects and frames, heard through the loopback device.
#include <gtest/gtest.h>

#include "engine/audio/AudioSource.h"
#include "engine/runtime/Engine.h"
#include "engine/core/SceneManager.h"
#include "support/AudioTestKit.h"

using namespace eng;
using testsupport::heard;
using testsupport::LoopbackDevice;
using testsupport::sineClip;

namespace {
// At this step 60 frames move a clip on by 1 s, 30 by half a second and 20 by a third.
constexpr float kFrame = 1.0f / 60.0f;
}

// A second play() on the same source starts its clip over, where playOneShot() adds another voice.
// The def leaves playOnAwake out, so the source stays quiet until it is told to play.
TEST(AudioSource, PlayRestartsFromTheStartAndStopSilences) {
    LoopbackDevice device;
    Engine engine;
    auto& src = engine.scene().createObject("music").addComponent<AudioSource>(
        AudioSourceDef{.clip = sineClip(3.0), .volume = 0.5f, .loop = true});
    EXPECT_FALSE(src.isPlaying());
    src.play();
    engine.runFrames(60, kFrame);  // the frames' real time moves the mix on
    EXPECT_NEAR(src.time(), 1.0f, 0.02f);
    EXPECT_GT(heard(*device), 0.02);

    src.play();
    EXPECT_NEAR(src.time(), 0.0f, 0.001f) << "play() must start over";
    src.setVolume(0.0f);
    (void)heard(*device, 0.02);
    EXPECT_EQ(heard(*device), 0.0);
    // Volumes are clamped, so 7 reads back as 1. It also makes the source loud again, so that the
    // silence after stop() is not just left over from volume 0.
    src.setVolume(7.0f);
    EXPECT_FLOAT_EQ(src.volume(), 1.0f);

    src.stop();
    EXPECT_FALSE(src.isPlaying());
    (void)heard(*device, 0.02);
    EXPECT_EQ(heard(*device), 0.0);
}

// The source has no clip of its own: each shot brings one and takes only the volume from the
// source. The four short measurements add up to 0.08 s, well inside the 0.2 s click, so both shots
// are still running when the silence is checked.
TEST(AudioSource, OneShotsOverlapAndFollowTheVolume) {
    LoopbackDevice device;
    Engine engine;
    auto& src = engine.scene().createObject("btn").addComponent<AudioSource>(AudioSourceDef{.clip = nullptr, .volume = 1.0f});
    auto click = sineClip(0.2);
    src.playOneShot(click);
    const double one = heard(*device, 0.02);
    src.playOneShot(click);
    EXPECT_EQ(src.oneShotsPlaying(), 2);
    EXPECT_GT(heard(*device, 0.02), one * 1.5) << "a second shot must sound over the first";
    src.setVolume(0.0f);
    (void)heard(*device, 0.02);
    EXPECT_EQ(heard(*device, 0.02), 0.0) << "volume 0 must silence shots already sounding";
    // 20 frames last a third of a second, longer than the click, so both shots end by themselves
    // even at volume 0.
    engine.runFrames(20, kFrame);
    EXPECT_EQ(src.oneShotsPlaying(), 0);
    EXPECT_EQ(device->voicesInUse(), 0) << "ended shots were not given back";
}

TEST(AudioSource, StopsWithItsObjectButSurvivesALoadWithIt) {
    LoopbackDevice device;
    Engine engine;
    SceneManager::registerScene("AudioNext", [](Scene&) {});
    auto clip = sineClip(5.0);
    auto& kept = engine.scene().createObject("kept").addComponent<AudioSource>(AudioSourceDef{.clip = clip});
    engine.scene().markSurvivor(kept.gameObject());
    auto& dropped = engine.scene().createObject("dropped").addComponent<AudioSource>(AudioSourceDef{.clip = clip});
    auto& hidden = engine.scene().createObject("hidden").addComponent<AudioSource>(AudioSourceDef{.clip = clip});
    kept.play();
    dropped.play();
    hidden.play();
    hidden.gameObject().setActive(false);
    EXPECT_FALSE(hidden.isPlaying()) << "an inactive object still sounds";
    // play() on an inactive object starts nothing and takes no voice, so the count stays at two:
    // kept and dropped.
    hidden.play();
    EXPECT_FALSE(hidden.isPlaying());
    EXPECT_EQ(device->voicesInUse(), 2);

    engine.runFrames(30, kFrame);
    // Half a second has been played by now, so a clip restarted by the load would read far less
    // than this. The load itself waits for the end of the frame run below.
    const float before = kept.time();
    ASSERT_TRUE(SceneManager::loadScene("AudioNext"));
    engine.frame(kFrame);
    EXPECT_TRUE(kept.isPlaying());
    EXPECT_GT(kept.time(), before) << "the survivor's clip restarted or stalled across the load";
    EXPECT_EQ(device->voicesInUse(), 1) << "the destroyed sources still hold voices";
}

// The child itself is never switched off; only its parent is. Each time the parent becomes active
// the clip starts again, not just the first time. No frames run, so the 1 s clip cannot have ended
// by itself, and the stop in between comes from the deactivation.
TEST(AudioSource, PlayOnAwakeStartsWhenTheObjectBecomesActive) {
    LoopbackDevice device;
    Engine engine;
    auto& parent = engine.scene().createObject("parent");
    parent.setActive(false);
    auto& child = engine.scene().createObject("child", &parent.transform());
    auto& src = child.addComponent<AudioSource>(AudioSourceDef{.clip = sineClip(1.0), .playOnAwake = true});
    EXPECT_FALSE(src.isPlaying());
    parent.setActive(true);
    EXPECT_TRUE(src.isPlaying());
    parent.setActive(false);
    EXPECT_FALSE(src.isPlaying());
    parent.setActive(true);
    EXPECT_TRUE(src.isPlaying());
}
