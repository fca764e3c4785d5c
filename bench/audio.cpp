// Cost of making every game sound at start-up, and of one frame of loopback
// mixing with a busy scene's worth of voices.
#include <benchmark/benchmark.h>

#include "engine/audio/AudioDevice.h"
#include "engine/audio/openal/OpenAlOutput.h"
#include "game/content/SoundClips.h"

namespace {

void BM_SynthesiseAllClips(benchmark::State& state) {
    for (auto _ : state) {
        game::SoundClips clips = game::synthesiseSoundClips();
        benchmark::DoNotOptimize(clips.music.get());
    }
}
BENCHMARK(BM_SynthesiseAllClips)->Unit(benchmark::kMillisecond);

void BM_MixOneFrameOf16Voices(benchmark::State& state) {
    eng::AudioDevice& device = eng::openAudioDevice({.mode = eng::AudioMode::Loopback});
    const game::SoundClips& clips = game::soundClips();
    (void)device.play(clips.music, {.gain = 0.5f, .loop = true});
    for (int i = 0; i < 15; ++i) (void)device.play(clips.thunder, {.gain = 0.3f, .pitch = 0.8f + 0.03f * i, .loop = true});
    for (auto _ : state) device.advance(1.0f / 60.0f);
    eng::AudioDevice::close();
}
BENCHMARK(BM_MixOneFrameOf16Voices)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
