/*
 * Turns a component's calls into calls on the process-wide AudioDevice, naming voices by the ids
 * it hands out. Settings are stored here first and then pushed to the device, so a change made
 * while none is open still counts at the next play(). Only play() and playOneShot() may open a
 * device; the rest ask for the current one and do without it. Ids of ended voices may linger,
 * since the device ignores those that are gone.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace eng {

namespace {
// The finite test comes first because std::clamp lets NaN through; infinity becomes silence too,
// not full volume.
float clampVolume(float v) { return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f; }
float clampPitch(float p) { return std::isfinite(p) ? std::clamp(p, 1.0f / 64.0f, 16.0f) : 1.0f; }
}  // namespace

AudioSource::AudioSource(AudioSourceDef def)
    : clip_(std::move(def.clip)),
      volume_(clampVolume(def.volume)),
      pitch_(clampPitch(def.pitch)),
      loop_(def.loop),
      playOnAwake_(def.playOnAwake) {}

void AudioSource::OnEnable() {
    if (playOnAwake_) play();
}

void AudioSource::setVolume(float volume) {
    volume_ = clampVolume(volume);
    AudioDevice* d = AudioDevice::current();
    if (!d) return;
    d->setGain(voice_, volume_);
    // Each shot's own scale is kept so its gain can be worked out afresh: volume 0.5 with scale
    // 0.5 gives 0.25.
    for (const auto& [id, scale] : oneShots_) d->setGain(id, volume_ * scale);
}

void AudioSource::setPitch(float pitch) {
    pitch_ = clampPitch(pitch);
    // One-shots already sounding keep the pitch they started with.
    if (AudioDevice* d = AudioDevice::current()) d->setPitch(voice_, pitch_);
}

void AudioSource::setLoop(bool loop) {
    loop_ = loop;
    if (AudioDevice* d = AudioDevice::current()) d->setLoop(voice_, loop_);
}

void AudioSource::play() {
    if (!clip_) {
        log::warn("audio source on '{}': play without a clip", gameObject().name());
        return;
    }
    if (!isActiveAndEnabled()) {
        log::warn("audio source on '{}': play on an inactive object was ignored", gameObject().name());
        return;
    }
    AudioDevice& d = AudioDevice::get();
    // Giving the old voice back first lets a restart succeed even when the pool was full.
    d.stop(voice_);
    voice_ = d.play(clip_, params());
}

void AudioSource::stop() {
    if (AudioDevice* d = AudioDevice::current()) d->stop(voice_);
    voice_ = {};
}

void AudioSource::pause() {
    if (AudioDevice* d = AudioDevice::current()) d->setPaused(voice_, true);
}

void AudioSource::unPause() {
    if (AudioDevice* d = AudioDevice::current()) d->setPaused(voice_, false);
}

bool AudioSource::isPlaying() const {
    const AudioDevice* d = AudioDevice::current();
    return d && d->isPlaying(voice_);
}

float AudioSource::time() const {
    const AudioDevice* d = AudioDevice::current();
    return d ? d->position(voice_) : 0.0f;
}

void AudioSource::playOneShot(const std::shared_ptr<const AudioClip>& clip, float volumeScale) {
    if (!clip) {
        log::warn("audio source on '{}': one-shot without a clip", gameObject().name());
        return;
    }
    if (!isActiveAndEnabled()) return;
    AudioDevice& d = AudioDevice::get();
    // Ended shots are dropped here, at the next shot, so the list doesn't grow with every sound
    // played.
    std::erase_if(oneShots_, [&](const auto& shot) { return !d.isAlive(shot.first); });
    const float scale = clampVolume(volumeScale);
    const VoiceId id = d.play(clip, {volume_ * scale, pitch_, false});
    // An empty id means the device refused the clip, so there is nothing to track.
    if (id) oneShots_.emplace_back(id, scale);
}

int AudioSource::oneShotsPlaying() const {
    const AudioDevice* d = AudioDevice::current();
    if (!d) return 0;
    return static_cast<int>(
        std::count_if(oneShots_.begin(), oneShots_.end(), [&](const auto& shot) { return d->isPlaying(shot.first); }));
}

void AudioSource::stopAll() {
    stop();
    if (AudioDevice* d = AudioDevice::current())
        for (const auto& shot : oneShots_) d->stop(shot.first);
    oneShots_.clear();
}

void AudioSource::OnDisable() { stopAll(); }
void AudioSource::OnDestroy() { stopAll(); }

}  // namespace eng
