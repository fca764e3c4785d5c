#pragma once
// AudioSource: a component that plays clips through the run's AudioDevice.
//
// A source has one main clip (play / stop / pause, with volume, pitch and loop
// applied at once to what is sounding) and any number of one-shots
// (playOneShot), which overlap and end by themselves. Everything a source plays
// stops when its object is disabled or destroyed; a source on an object that
// survives scene loads keeps sounding through them.
#include <memory>
#include <utility>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"
#include "engine/core/Component.h"

namespace eng {

struct AudioSourceDef {
    std::shared_ptr<const AudioClip> clip;
    float volume = 1.0f;  // 0 silent .. 1 as recorded
    float pitch = 1.0f;   // playback rate
    bool loop = false;
    // Starts the clip whenever the source becomes active (first on waking).
    bool playOnAwake = false;
};

class AudioSource final : public Component {
public:
    AudioSource() = default;
    explicit AudioSource(AudioSourceDef def);

    [[nodiscard]] const std::shared_ptr<const AudioClip>& clip() const { return clip_; }
    // Takes effect at the next play(); what sounds now goes on.
    void setClip(std::shared_ptr<const AudioClip> clip) { clip_ = std::move(clip); }

    // Clamped into [0, 1]; applies to the main clip and the one-shots sounding.
    [[nodiscard]] float volume() const { return volume_; }
    void setVolume(float volume);
    // Clamped into [1/64, 16]; applies at once.
    [[nodiscard]] float pitch() const { return pitch_; }
    void setPitch(float pitch);
    [[nodiscard]] bool loop() const { return loop_; }
    void setLoop(bool loop);

    // Plays the main clip from its start (restarting it if it sounds). Nothing
    // happens, with a log line, without a clip or on an inactive object.
    void play();
    // Ends the main clip; one-shots go on.
    void stop();
    // Holds the main clip where it is / lets it go on from there.
    void pause();
    void unPause();
    // The main clip is sounding (not paused, not ended, not stopped).
    [[nodiscard]] bool isPlaying() const;
    // Seconds into the main clip; 0 when it is not playing or paused.
    [[nodiscard]] float time() const;

    // Plays `clip` once over whatever sounds, at volume() * volumeScale.
    void playOneShot(const std::shared_ptr<const AudioClip>& clip, float volumeScale = 1.0f);
    // One-shots of this source still sounding.
    [[nodiscard]] int oneShotsPlaying() const;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void stopAll();
    [[nodiscard]] VoiceParams params() const { return {volume_, pitch_, loop_}; }

    std::shared_ptr<const AudioClip> clip_;
    float volume_ = 1.0f;
    float pitch_ = 1.0f;
    bool loop_ = false;
    bool playOnAwake_ = false;
    VoiceId voice_;
    std::vector<std::pair<VoiceId, float>> oneShots_;  // voice and its volume scale
};

}  // namespace eng
