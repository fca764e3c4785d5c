#pragma once
// AudioOutput: the mixer an AudioDevice plays its voices on.
//
// The device keeps the voices (ids, generations, what each was told, and the
// clock of a headless voice); an output makes them heard. The OpenAL Soft
// output lives in audio/openal/, so that the rest of the engine and the tests
// of voices need no sound library. A device without an output is headless.
//
// Voices are named by the device's slot index; the device only asks about
// slots it has started and not yet stopped. Main thread only, except pause()
// and resume() (see AudioDevice).
#include <cstddef>
#include <memory>

#include "engine/audio/AudioClip.h"

namespace eng {

enum class AudioMode { Headless, Loopback, Output };

struct VoiceParams {
    float gain = 1.0f;   // 0 silent .. 1 as recorded
    float pitch = 1.0f;  // playback rate; 2 plays an octave up in half the time
    bool loop = false;
};

class AudioOutput {
public:
    virtual ~AudioOutput() = default;

    // Output (a sound card) or Loopback (mixed only when asked).
    [[nodiscard]] virtual AudioMode mode() const = 0;
    // Frames per second of the mix.
    [[nodiscard]] virtual int sampleRate() const = 0;

    // Starts `clip` on slot `voice`, `offsetSeconds` into it (already inside the
    // clip). False, with a log line, when the mixer cannot take it.
    [[nodiscard]] virtual bool start(std::size_t voice, const std::shared_ptr<const AudioClip>& clip,
                                     const VoiceParams& params, double offsetSeconds) = 0;
    virtual void stop(std::size_t voice) = 0;
    virtual void setPaused(std::size_t voice, bool paused) = 0;
    virtual void setParams(std::size_t voice, const VoiceParams& params) = 0;
    virtual void seek(std::size_t voice, double seconds) = 0;
    // Still sounding or paused; false once its clip ran out or it was stopped.
    [[nodiscard]] virtual bool isAlive(std::size_t voice) const = 0;
    // Seconds into the voice's clip.
    [[nodiscard]] virtual float position(std::size_t voice) const = 0;

    // Loopback only: mixes `frames` stereo frames of floats into `out` (L, R, ...).
    virtual void render(float* out, int frames) = 0;
    virtual void setListenerGain(float gain) = 0;
    // Holds and lets go on the whole output. Any thread.
    virtual void pause() = 0;
    virtual void resume() = 0;
};

}  // namespace eng
