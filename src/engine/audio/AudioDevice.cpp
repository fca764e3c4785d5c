/*
 * Plays clips on a fixed pool of voice slots owned by one global device, with or without an
 * output. play fills a free slot and returns an id made of device serial, slot index and
 * generation; later calls resolve it through find, so an id whose voice is gone is ignored. With
 * an output, that output decides position and end; without one, advance counts them itself. Slots
 * of ended voices are given back by reapEnded, which runs after time moves or when the pool is
 * full. Pause and hold are separate flags that merge into one stop of the output.
 */
#include "engine/audio/AudioDevice.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"

namespace eng {

namespace {

std::unique_ptr<AudioDevice> gDevice;
std::uint32_t gSerial = 0;  // tells the voices of successive devices apart

// NaN and infinity become silence; a finite gain has no upper limit.
float safeGain(float g) { return std::isfinite(g) ? std::max(g, 0.0f) : 0.0f; }
// OpenAL refuses a pitch of 0 or less; the range covers every musical use.
float safePitch(float p) { return std::isfinite(p) ? std::clamp(p, 1.0f / 64.0f, 16.0f) : 1.0f; }
// A place in the clip: OpenAL refuses an offset at or past the end, so the
// latest is the start of the last frame.
double safeOffset(double seconds, const AudioClip& clip) {
    // Needs at least one frame. For 44100 frames at 44100 Hz the last start is 44099 / 44100 s.
    const double last = static_cast<double>(clip.frames() - 1) / clip.sampleRate();
    return std::isfinite(seconds) ? std::clamp(seconds, 0.0, last) : 0.0;
}

// After a stall of 5 s the sound moves on by 1 s only.
constexpr double kMaxAdvanceSeconds = 1.0;
constexpr int kMixChunkFrames = 4096;

}  // namespace

AudioDevice& AudioDevice::open(std::unique_ptr<AudioOutput> output, int maxVoices) {
    // Destroys the old device first, so references to it and ids from it are no longer valid after
    // this.
    close();
    std::unique_ptr<AudioDevice> d(new AudioDevice());
    d->serial_ = ++gSerial;
    d->maxVoices_ = std::max(1, maxVoices);
    if (output) {
        d->mode_ = output->mode();
        d->sampleRate_ = output->sampleRate();
    }
    d->output_ = std::move(output);
    // Nothing below resizes this again, so Voice pointers from find and freeVoice stay valid.
    d->voices_.resize(static_cast<std::size_t>(d->maxVoices_));
    gDevice = std::move(d);
    log::debug("audio: device open ({}, {} Hz)",
               gDevice->mode_ == AudioMode::Output     ? "output"
               : gDevice->mode_ == AudioMode::Loopback ? "loopback"
                                                       : "headless",
               gDevice->sampleRate_);
    return *gDevice;
}

AudioDevice& AudioDevice::get() {
    if (!gDevice) open(nullptr);
    return *gDevice;
}

AudioDevice* AudioDevice::current() { return gDevice.get(); }

void AudioDevice::close() { gDevice.reset(); }

AudioDevice::~AudioDevice() = default;

// --- voices ---------------------------------------------------------------

AudioDevice::Voice* AudioDevice::find(VoiceId id) {
    return const_cast<Voice*>(static_cast<const AudioDevice*>(this)->find(id));
}

const AudioDevice::Voice* AudioDevice::find(VoiceId id) const {
    // An id of another device, out of range, of a voice taken back, or empty.
    if (id.device != serial_ || id.index >= voices_.size()) return nullptr;
    const Voice& v = voices_[id.index];
    // release raises the generation: an id with generation 5 no longer matches once its slot reads
    // 6, even if another clip plays there.
    if (!v.inUse || v.generation != id.generation) return nullptr;
    return &v;
}

AudioDevice::Voice* AudioDevice::freeVoice() {
    for (Voice& v : voices_)
        if (!v.inUse) return &v;
    // Ended voices may not have been reaped yet in this frame.
    reapEnded();
    for (Voice& v : voices_)
        if (!v.inUse) return &v;
    return nullptr;
}

VoiceId AudioDevice::play(const std::shared_ptr<const AudioClip>& clip, const VoiceParams& params,
                          float offsetSeconds) {
    if (!clip) {
        log::warn("audio: play without a clip was ignored");
        return {};
    }
    Voice* v = freeVoice();
    if (!v) {
        log::warn("audio: all {} voices are busy; '{}' was not played", maxVoices_, clip->name());
        return {};
    }
    const double offset = safeOffset(offsetSeconds, *clip);
    const VoiceParams safe{safeGain(params.gain), safePitch(params.pitch), params.loop};
    // The slot is marked in use only after the output has started, so a failed start leaves it
    // free.
    if (output_ && !output_->start(indexOf(*v), clip, safe, offset)) return {};
    v->inUse = true;
    v->clip = clip;
    v->params = safe;
    v->paused = false;
    v->ended = false;
    v->position = offset;
    return VoiceId{serial_, static_cast<std::uint32_t>(indexOf(*v)), v->generation};
}

void AudioDevice::release(Voice& v) {
    if (output_) output_->stop(indexOf(v));
    v.inUse = false;
    v.clip.reset();
    // Every id handed out for this use of the slot now reads as gone.
    if (++v.generation == 0) v.generation = 1;
}

void AudioDevice::stop(VoiceId id) {
    if (Voice* v = find(id)) release(*v);
}

void AudioDevice::setPaused(VoiceId id, bool paused) {
    Voice* v = find(id);
    if (!v || v->paused == paused) return;
    v->paused = paused;
    if (output_) output_->setPaused(indexOf(*v), paused);
}

void AudioDevice::setGain(VoiceId id, float gain) {
    if (Voice* v = find(id)) {
        v->params.gain = safeGain(gain);
        if (output_) output_->setParams(indexOf(*v), v->params);
    }
}

void AudioDevice::setPitch(VoiceId id, float pitch) {
    if (Voice* v = find(id)) {
        v->params.pitch = safePitch(pitch);
        if (output_) output_->setParams(indexOf(*v), v->params);
    }
}

void AudioDevice::setLoop(VoiceId id, bool loop) {
    if (Voice* v = find(id)) {
        v->params.loop = loop;
        if (output_) output_->setParams(indexOf(*v), v->params);
    }
}

void AudioDevice::seek(VoiceId id, float seconds) {
    Voice* v = find(id);
    if (!v) return;
    const double s = safeOffset(seconds, *v->clip);
    v->position = s;
    if (output_) output_->seek(indexOf(*v), s);
}

bool AudioDevice::isAlive(VoiceId id) const {
    const Voice* v = find(id);
    if (!v) return false;
    // Without an output a paused voice stays alive, as only advanceHeadless sets `ended`.
    return output_ ? output_->isAlive(indexOf(*v)) : !v->ended;
}

bool AudioDevice::isPlaying(VoiceId id) const {
    const Voice* v = find(id);
    return v && !v->paused && isAlive(id);
}

float AudioDevice::position(VoiceId id) const {
    const Voice* v = find(id);
    if (!v) return 0.0f;
    return output_ ? output_->position(indexOf(*v)) : static_cast<float>(v->position);
}

int AudioDevice::voicesInUse() const {
    return static_cast<int>(std::count_if(voices_.begin(), voices_.end(), [](const Voice& v) { return v.inUse; }));
}

// --- the clock ------------------------------------------------------------

void AudioDevice::advance(float seconds) {
    // While stopped, no time passes and no voice is reaped.
    if (paused() || held()) return;
    const double s = std::isfinite(seconds) ? std::clamp(static_cast<double>(seconds), 0.0, kMaxAdvanceSeconds) : 0.0;
    // In Output mode neither branch runs and only the reaping is left.
    if (mode_ == AudioMode::Loopback) mixAndDrop(s);
    if (mode_ == AudioMode::Headless) advanceHeadless(s);
    reapEnded();
}

void AudioDevice::advanceHeadless(double seconds) {
    for (Voice& v : voices_) {
        if (!v.inUse || v.paused || v.ended) continue;
        const double length = v.clip->lengthSeconds();
        // A 2 s clip at 1.9 s, moved 0.1 s at pitch 2, lands on 2.1 s: looping, it goes to 0.1 s,
        // else it has ended. fmod also covers a step longer than several loops.
        v.position += seconds * v.params.pitch;
        if (v.position < length) continue;
        if (v.params.loop)
            v.position = std::fmod(v.position, length);
        else
            v.ended = true;
    }
}

void AudioDevice::reapEnded() {
    for (std::size_t i = 0; i < voices_.size(); ++i) {
        Voice& v = voices_[i];
        // A paused voice keeps its slot whatever the output reports for it.
        if (!v.inUse || v.paused) continue;
        if (!isAlive(VoiceId{serial_, static_cast<std::uint32_t>(i), v.generation})) release(v);
    }
}

void AudioDevice::mixAndDrop(double seconds) {
    // The fraction of a frame is carried on so that time does not drift: 0.016 s at 44100 Hz is
    // 705.6 frames, so 705 are mixed, and the next such step makes 706.2.
    const double wanted = seconds * sampleRate_ + mixCarry_;
    auto frames = static_cast<long>(wanted);
    mixCarry_ = wanted - static_cast<double>(frames);
    scratch_.resize(static_cast<std::size_t>(kMixChunkFrames) * 2);
    while (frames > 0) {
        const int n = static_cast<int>(std::min<long>(frames, kMixChunkFrames));
        // The samples are dropped; rendering is what moves the loopback voices on. 10000 frames go
        // as 4096, 4096 and 1808.
        output_->render(scratch_.data(), n);
        frames -= n;
    }
}

std::vector<float> AudioDevice::renderSamples(int frames) {
    if (mode_ != AudioMode::Loopback || frames <= 0) return {};
    std::vector<float> out(static_cast<std::size_t>(frames) * 2, 0.0f);
    // Silence of the full length, and the voices stand still.
    if (paused() || held()) return out;
    output_->render(out.data(), frames);
    reapEnded();
    return out;
}

void AudioDevice::setListenerGain(float gain) {
    listenerGain_ = safeGain(gain);
    if (output_) output_->setListenerGain(listenerGain_);
}

// --- lifecycle --------------------------------------------------------------

void AudioDevice::pause() {
    // exchange returns the old flag, so a repeated call stops here.
    if (paused_.exchange(true)) return;
    applyOutputPause();
}

void AudioDevice::resume() {
    if (!paused_.exchange(false)) return;
    applyOutputPause();
}

void AudioDevice::setHeld(bool held) {
    if (held_.exchange(held) == held) return;
    applyOutputPause();
}

void AudioDevice::applyOutputPause() {
    std::lock_guard lock(outputPauseMutex_);
    // Both flags are read under the lock, so when threads race the last one in applies the newest
    // values. After pause() and setHeld(true), resume() still finds held set and changes nothing;
    // setHeld(false) then restarts the output.
    const bool stop = paused_.load() || held_.load();
    if (stop == outputPaused_) return;
    outputPaused_ = stop;
    if (!output_) return;
    if (stop)
        output_->pause();
    else
        output_->resume();
}

}  // namespace eng
