// The audio device: what the loopback mixer hears, voices and their ids,
// pausing and holding, and the headless clock.
#include <gtest/gtest.h>

#include "engine/audio/AudioDevice.h"
#include "engine/audio/openal/OpenAlOutput.h"
#include "support/AudioTestKit.h"

using namespace eng;
using testsupport::heard;
using testsupport::LoopbackDevice;
using testsupport::sineClip;

// Levels are compared as ratios to one taken at full gain, so only the 0.05 floor is an absolute
// figure. Each voice is stopped before the next one starts, since one left sounding would add to
// the following measurement.
TEST(AudioLoopback, HearsAPlayedClipInProportionToItsVolume) {
    LoopbackDevice device;
    ASSERT_EQ(device->mode(), AudioMode::Loopback);
    auto clip = sineClip(2.0);
    EXPECT_EQ(heard(*device), 0.0) << "an idle mixer is not silent";

    VoiceId full = device->play(clip, {.gain = 1.0f});
    const double loud = heard(*device);
    device->stop(full);
    ASSERT_GT(loud, 0.05) << "a sine at half scale was not heard";

    for (float gain : {0.5f, 0.25f, 0.0f}) {
        VoiceId v = device->play(clip, {.gain = gain});
        const double level = heard(*device);
        device->stop(v);
        // Silence is checked exactly, because the 0.02 tolerance used for the other gains would
        // let a faint leak through.
        if (gain == 0.0f)
            EXPECT_EQ(level, 0.0) << "volume 0 must be silent";
        else
            EXPECT_NEAR(level / loud, gain, 0.02) << "at gain " << gain;
    }
    // The listener scales everything; changing a voice's gain works while it
    // plays. The mixer ramps gain changes over a few milliseconds, so each
    // change is given 20 ms before it is measured.
    VoiceId v = device->play(clip, {.gain = 1.0f});
    // The two gains multiply: 0.5 for the listener times 1.0 for the voice gives half of loud.
    device->setListenerGain(0.5f);
    (void)heard(*device, 0.02);
    EXPECT_NEAR(heard(*device) / loud, 0.5, 0.02);
    // The listener goes back to full first, so the silence measured below can come only from the
    // voice's own gain.
    device->setListenerGain(1.0f);
    device->setGain(v, 0.0f);
    (void)heard(*device, 0.02);
    EXPECT_EQ(heard(*device), 0.0);
}

// In loopback, rendering moves the clip: heard(*device, 0.25) measures a quarter second and also
// plays it. While paused, neither rendering nor advance() moves the position. So 0.25 s before the
// pause and 0.25 s after it end at 0.5, although 0.75 s was asked for in between.
TEST(AudioLoopback, PausedDeviceIsSilentAndGoesOnFromWhereItStood) {
    LoopbackDevice device;
    auto clip = sineClip(2.0);
    VoiceId v = device->play(clip, {});
    (void)heard(*device, 0.25);
    const float before = device->position(v);
    EXPECT_NEAR(before, 0.25f, 0.01f);

    device->pause();
    EXPECT_EQ(heard(*device, 0.25), 0.0);
    device->advance(0.5f);
    EXPECT_FLOAT_EQ(device->position(v), before) << "the clip moved on while the device was paused";
    EXPECT_TRUE(device->isPlaying(v)) << "pausing the device is not stopping its voices";

    device->resume();
    EXPECT_GT(heard(*device, 0.25), 0.05);
    EXPECT_NEAR(device->position(v), 0.5f, 0.01f);
}

// Pause and hold are separate conditions, and sound needs both to be clear. resume() lifts only
// the pause and setHeld(false) only the hold, so the position stays at 0.25 through both halves of
// the test and reaches 0.5 only with the last quarter second.
TEST(AudioLoopback, AHoldOutlastsABackgroundAndItsReturn) {
    LoopbackDevice device;
    auto clip = sineClip(2.0);
    VoiceId v = device->play(clip, {});
    (void)heard(*device, 0.25);
    device->setHeld(true);
    // Away to the background and back while held: the sound stays off.
    device->pause();
    device->resume();
    EXPECT_EQ(heard(*device, 0.25), 0.0);
    device->advance(0.5f);
    EXPECT_NEAR(device->position(v), 0.25f, 0.01f);
    // Let go while in the background: still quiet until it comes back.
    device->pause();
    device->setHeld(false);
    EXPECT_EQ(heard(*device, 0.25), 0.0);
    device->resume();
    EXPECT_GT(heard(*device, 0.25), 0.05);
    EXPECT_NEAR(device->position(v), 0.5f, 0.01f);
}

TEST(AudioLoopback, VoicesEndOrLoopAndStaleIdsAreIgnored) {
    LoopbackDevice device;
    auto clip = sineClip(0.1);
    VoiceId once = device->play(clip, {});
    VoiceId looped = device->play(clip, {.loop = true});
    EXPECT_EQ(device->voicesInUse(), 2);
    // 0.25 s runs past the end of the 0.1 s clip: the plain voice ends, while the looped one wraps
    // round twice and goes on.
    device->advance(0.25f);
    EXPECT_FALSE(device->isAlive(once)) << "a clip without loop did not end";
    EXPECT_TRUE(device->isPlaying(looped));
    EXPECT_EQ(device->voicesInUse(), 1) << "the ended voice was not taken back";

    // The freed slot is lent again; the old id must not reach the new voice.
    VoiceId next = device->play(clip, {});
    // If an id were no more than a slot number, this stop() would end the voice that now holds the
    // slot.
    device->stop(once);
    device->setGain(once, 0.0f);
    EXPECT_TRUE(device->isPlaying(next));
    EXPECT_FALSE(next == once);

    // Ids die with their device.
    openAudioDevice({.mode = AudioMode::Loopback});
    // A voice is started on the new device before the old id is asked about, so looped is tested
    // against a device with a live voice and not against an empty one.
    VoiceId fresh = AudioDevice::get().play(clip, {});
    EXPECT_FALSE(AudioDevice::get().isAlive(looped));
    EXPECT_TRUE(AudioDevice::get().isAlive(fresh));
}

// Positions count seconds of the clip, not of the clock: 0.5 s at pitch 2 covers 1.0 s of it.
TEST(AudioLoopback, PitchPlaysFasterAndSeekMoves) {
    LoopbackDevice device;
    VoiceId v = device->play(sineClip(4.0), {.pitch = 2.0f});
    device->advance(0.5f);
    EXPECT_NEAR(device->position(v), 1.0f, 0.01f);
    device->seek(v, 3.0f);
    EXPECT_NEAR(device->position(v), 3.0f, 0.01f);
    // Pausing one voice keeps its id alive, which is how isAlive and isPlaying differ. Unpaused,
    // another 0.5 s at pitch 2 would have carried it from 3.0 to the clip's end at 4.0.
    device->setPaused(v, true);
    device->advance(0.5f);
    EXPECT_NEAR(device->position(v), 3.0f, 0.01f);
    EXPECT_FALSE(device->isPlaying(v));
    EXPECT_TRUE(device->isAlive(v));
}

// play() reports a refusal through an id that tests false, so a caller can check the result
// directly.
TEST(AudioLoopback, RefusesWhatItCannotPlay) {
    LoopbackDevice device;
    EXPECT_FALSE(device->play(nullptr, {}));
    openAudioDevice({.mode = AudioMode::Loopback, .maxVoices = 2});
    auto clip = sineClip(1.0);
    EXPECT_TRUE(AudioDevice::get().play(clip, {}));
    EXPECT_TRUE(AudioDevice::get().play(clip, {}));
    EXPECT_FALSE(AudioDevice::get().play(clip, {})) << "a play beyond the voice limit must be dropped";
    // Nonsense parameters are made safe rather than handed to OpenAL.
    openAudioDevice({.mode = AudioMode::Loopback});
    // The position is read before any rendering, because the looping voice would wrap round once
    // samples are drawn. The offset of 99 s comes back as 1.0, the clip's length, and the NaN gain
    // as silence.
    VoiceId v = AudioDevice::get().play(clip, {.gain = NAN, .pitch = -3.0f, .loop = true}, 99.0f);
    ASSERT_TRUE(AudioDevice::get().isPlaying(v));
    EXPECT_NEAR(AudioDevice::get().position(v), 1.0f, 0.001f) << "an offset past the end starts at the end";
    EXPECT_EQ(heard(AudioDevice::get()), 0.0);
    AudioDevice::get().setGain(v, 1.0f);
    // The loop matters here: a voice that only played once could run out at a high pitch before it
    // is measured.
    AudioDevice::get().setPitch(v, INFINITY);
    (void)heard(AudioDevice::get(), 0.02);
    EXPECT_GT(heard(AudioDevice::get()), 0.05);
}

// Nothing is mixed here, so advance() alone moves time. At pitch 0.5, 0.75 s gives 0.375; after
// 1.25 s the looped voice has wrapped to 0.25 and the slow one stands at 0.625. After 2.25 s the
// slow one would be at 1.125, past its end, so it is gone.
TEST(AudioHeadless, KeepsTimeByTheClock) {
    AudioDevice& device = openAudioDevice({.mode = AudioMode::Headless});
    ASSERT_EQ(device.mode(), AudioMode::Headless);
    auto clip = sineClip(1.0);
    VoiceId slow = device.play(clip, {.pitch = 0.5f});
    VoiceId looped = device.play(clip, {.loop = true});
    device.advance(0.75f);
    EXPECT_NEAR(device.position(slow), 0.375f, 1e-4f);
    device.advance(0.5f);
    EXPECT_NEAR(device.position(looped), 0.25f, 1e-4f);
    EXPECT_TRUE(device.isPlaying(slow));
    device.advance(1.0f);
    EXPECT_FALSE(device.isAlive(slow));
    EXPECT_TRUE(device.renderSamples(100).empty());
    // The device was opened directly, with no LoopbackDevice around it, so the test closes it
    // itself.
    AudioDevice::close();
}

TEST(AudioClipLayout, RefusesSamplesThatAreNotWholeFrames) {
    struct Case {
        const char* what;
        int channels, rate;
        std::vector<float> samples;
    };
    const Case cases[] = {
        {"three channels", 3, 48000, {0, 0, 0}},
        {"no rate", 1, 0, {0}},
        {"empty", 1, 48000, {}},
        {"half a stereo frame", 2, 48000, {0, 0, 0}},
        {"not a number", 1, 48000, {0, NAN}},
    };
    for (const auto& c : cases) EXPECT_EQ(AudioClip::fromFloat(c.what, c.channels, c.rate, c.samples), nullptr) << c.what;
    // Four samples over two channels make two frames. The last one, -16384, is divided by 32768
    // and reads as -0.5.
    auto stereo = AudioClip::fromPcm16("ok", 2, 22050, {0, 0, 16384, -16384});
    ASSERT_NE(stereo, nullptr);
    EXPECT_EQ(stereo->frames(), 2u);
    EXPECT_FLOAT_EQ(stereo->sample(1, 1), -0.5f);
}

// The counter is captured by reference and shows how often the maker ran. Playing, asking for
// frames and calling render() may each need the samples, yet the count must stay at one.
TEST(AudioClipDeferred, MakesItsSamplesOnceWhenFirstHeardOrAsked) {
    int made = 0;
    auto clip = AudioClip::deferred("sine", [&made] {
        ++made;
        return sineClip(1.0);
    });
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->name(), "sine");
    EXPECT_EQ(made, 0) << "made before anything asked for it";
    {
        LoopbackDevice device;
        EXPECT_TRUE(device->play(clip, {.gain = 1.0f}));
        EXPECT_GT(heard(*device), 0.05) << "the deferred clip played silence";
    }
    EXPECT_EQ(made, 1);
    EXPECT_EQ(clip->frames(), sineClip(1.0)->frames());
    clip->render();
    EXPECT_EQ(made, 1) << "made twice";

    // render() makes it at once; a maker that fails leaves one silent frame.
    int asked = 0;
    auto early = AudioClip::deferred("early", [&asked] {
        ++asked;
        return sineClip(0.5);
    });
    early->render();
    EXPECT_EQ(asked, 1);
    auto broken = AudioClip::deferred("broken", [] { return std::shared_ptr<const AudioClip>(); });
    // The maker returned null, but the clip itself stays usable: callers get a frame of zero and
    // need no special case.
    EXPECT_EQ(broken->frames(), 1u);
    EXPECT_EQ(broken->sample(0, 0), 0.0f);
}
