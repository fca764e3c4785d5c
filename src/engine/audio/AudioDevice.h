#pragma once
// AudioDevice: the run's one audio output and its pool of voices.
//
// A voice is one clip being played. AudioSource components borrow voices while
// they play; the device takes a voice back once its clip has ended or it was
// stopped, so a scene full of idle sources holds none. The device is
// process-wide: it outlives scene loads, and so do the voices of the sources
// that survive a load.
//
// Modes (the output's, see AudioOutput; openAudioDevice() in
// audio/openal/OpenAlOutput.h opens the OpenAL ones):
//   Output    OpenAL Soft on the sound card; the card's clock moves the mix.
//   Loopback  OpenAL Soft's loopback device (ALC_SOFT_loopback), for machines
//             with no sound card (CI, SDL_AUDIODRIVER=dummy): the mix runs only
//             when asked, by advance() each frame (and dropped) or by
//             renderSamples() (returned, for tests to measure what was heard).
//   Headless  no output at all: voices keep their state (playing, paused,
//             position) and advance() moves them on by the clock.
//
// Main thread only, except pause(), resume() and paused(), which the platform's
// lifecycle handler may call from the thread the OS calls it on.
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioOutput.h"

namespace eng {

struct AudioDeviceConfig {
    // What openAudioDevice() opens. Output falls back to Loopback when no sound
    // card opens; Loopback falls back to Headless when OpenAL has no loopback device.
    AudioMode mode = AudioMode::Output;
    // Frames per second of the loopback mix (the sound card picks its own).
    int sampleRate = 48000;
    // Clips that can sound at once; a play beyond it is dropped with a log line.
    int maxVoices = 64;
};

// Names one borrowed voice; it reads as gone once the voice is taken back, and
// ids of a closed device never match the next one's voices.
struct VoiceId {
    std::uint32_t device = 0;
    std::uint32_t index = 0;
    std::uint32_t generation = 0;  // 0 is the empty id
    explicit operator bool() const { return generation != 0; }
    friend bool operator==(const VoiceId&, const VoiceId&) = default;
};

class AudioDevice {
public:
    // Opens the run's device on `output` (closing the one before); headless
    // when `output` is null. openAudioDevice() picks the output from a config;
    // an OpenAL output must be made after the device before is closed, as it does.
    static AudioDevice& open(std::unique_ptr<AudioOutput> output, int maxVoices = AudioDeviceConfig{}.maxVoices);
    // The run's device; a headless one is opened if none is.
    [[nodiscard]] static AudioDevice& get();
    // The run's device, or nullptr when none is open. Never opens one.
    [[nodiscard]] static AudioDevice* current();
    // Closes the run's device; every voice ends and every VoiceId reads as gone.
    static void close();

    ~AudioDevice();
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    [[nodiscard]] AudioMode mode() const { return mode_; }
    // Frames per second of the mix; 0 when headless.
    [[nodiscard]] int sampleRate() const { return sampleRate_; }

    // Starts `clip` on a free voice, `offsetSeconds` into it. Returns the empty
    // id (and logs) for a null clip or when every voice is busy.
    [[nodiscard]] VoiceId play(const std::shared_ptr<const AudioClip>& clip, const VoiceParams& params,
                               float offsetSeconds = 0.0f);
    // Ends the voice and takes it back. Ids that are gone are ignored, here and below.
    void stop(VoiceId id);
    // Holds the voice where it is, or lets it go on.
    void setPaused(VoiceId id, bool paused);
    void setGain(VoiceId id, float gain);
    void setPitch(VoiceId id, float pitch);
    void setLoop(VoiceId id, bool loop);
    // Moves the voice to `seconds` into its clip (clamped into the clip).
    void seek(VoiceId id, float seconds);
    // The voice still has its clip: playing or paused, not ended or stopped.
    [[nodiscard]] bool isAlive(VoiceId id) const;
    // Alive and not paused. A paused device does not change this.
    [[nodiscard]] bool isPlaying(VoiceId id) const;
    // Seconds into the voice's clip (at the clip's own rate); 0 for a gone voice.
    [[nodiscard]] float position(VoiceId id) const;
    // Voices lent out and not yet taken back.
    [[nodiscard]] int voicesInUse() const;

    // Moves the device's clock by `seconds` of real time (the engine's unscaled
    // frame time, capped at one second): loopback mixes that much and drops it,
    // headless voices move on; then ended voices are taken back. Nothing moves
    // while the device is paused or held.
    void advance(float seconds);
    // Loopback only: mixes `frames` frames now and returns them interleaved as
    // stereo floats (L, R, ...). Silence while paused or held; empty in the other modes.
    [[nodiscard]] std::vector<float> renderSamples(int frames);

    // The listener's volume: scales everything the device plays (0 silent, 1 as
    // mixed). Kept across pause and resume.
    void setListenerGain(float gain);
    [[nodiscard]] float listenerGain() const { return listenerGain_; }

    // Lifecycle: stops the whole output (alcDevicePauseSOFT on a sound card) and
    // lets it go on. Any thread.
    void pause();
    void resume();
    [[nodiscard]] bool paused() const { return paused_.load(); }
    // The game's hold, apart from the lifecycle's pause: while held the output
    // is stopped as when paused, and coming back from the background does not
    // let it go on (a full-screen advertisement keeps the game quiet under it).
    // Main thread.
    void setHeld(bool held);
    [[nodiscard]] bool held() const { return held_.load(); }

private:
    struct Voice {
        std::uint32_t generation = 1;
        bool inUse = false;
        std::shared_ptr<const AudioClip> clip;
        // What the voice was told; headless voices play from these alone.
        VoiceParams params;
        bool paused = false;
        double position = 0.0;  // headless: seconds into the clip
        bool ended = false;     // headless: a clip without loop ran out
    };
    AudioDevice() = default;
    Voice* find(VoiceId id);
    [[nodiscard]] const Voice* find(VoiceId id) const;
    Voice* freeVoice();
    [[nodiscard]] std::size_t indexOf(const Voice& v) const { return static_cast<std::size_t>(&v - voices_.data()); }
    void release(Voice& v);
    void mixAndDrop(double seconds);
    void advanceHeadless(double seconds);
    void reapEnded();

    AudioMode mode_ = AudioMode::Headless;
    std::uint32_t serial_ = 0;
    int sampleRate_ = 0;
    int maxVoices_ = 64;
    std::vector<Voice> voices_;
    // Stops or lets go the output when pause and hold together change their answer.
    void applyOutputPause();

    std::atomic<bool> paused_{false};
    std::atomic<bool> held_{false};
    std::mutex outputPauseMutex_;  // pause() may come from the lifecycle's thread
    bool outputPaused_ = false;    // what the output was last told; under the mutex
    float listenerGain_ = 1.0f;
    double mixCarry_ = 0.0;  // fraction of a frame owed to the next advance
    std::vector<float> scratch_;
    std::unique_ptr<AudioOutput> output_;  // null when headless
};

}  // namespace eng
