#include "engine/audio/AudioDevice.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "engine/core/Log.h"

namespace eng {

namespace {

std::unique_ptr<AudioDevice> gDevice;
std::uint32_t gSerial = 0;  // tells the voices of successive devices apart

// The loopback entry points are extension functions: looked up, not linked.
struct LoopbackApi {
    LPALCLOOPBACKOPENDEVICESOFT open = nullptr;
    LPALCISRENDERFORMATSUPPORTEDSOFT supported = nullptr;
    LPALCRENDERSAMPLESSOFT render = nullptr;
};
LoopbackApi loopbackApi() {
    LoopbackApi api;
    if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) return api;
    api.open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    api.supported = reinterpret_cast<LPALCISRENDERFORMATSUPPORTEDSOFT>(
        alcGetProcAddress(nullptr, "alcIsRenderFormatSupportedSOFT"));
    api.render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    return api;
}

struct PauseApi {
    LPALCDEVICEPAUSESOFT pause = nullptr;
    LPALCDEVICERESUMESOFT resume = nullptr;
};
PauseApi pauseApi(ALCdevice* device) {
    PauseApi api;
    if (!device || !alcIsExtensionPresent(device, "ALC_SOFT_pause_device")) return api;
    api.pause = reinterpret_cast<LPALCDEVICEPAUSESOFT>(alcGetProcAddress(device, "alcDevicePauseSOFT"));
    api.resume = reinterpret_cast<LPALCDEVICERESUMESOFT>(alcGetProcAddress(device, "alcDeviceResumeSOFT"));
    return api;
}

ALCdevice* alc(void* p) { return static_cast<ALCdevice*>(p); }

float safeGain(float g) { return std::isfinite(g) ? std::max(g, 0.0f) : 0.0f; }
// OpenAL refuses a pitch of 0 or less; the range covers every musical use.
float safePitch(float p) { return std::isfinite(p) ? std::clamp(p, 1.0f / 64.0f, 16.0f) : 1.0f; }
// A place in the clip: OpenAL refuses an offset at or past the end, so the
// latest is the start of the last frame.
double safeOffset(double seconds, const AudioClip& clip) {
    const double last = static_cast<double>(clip.frames() - 1) / clip.sampleRate();
    return std::isfinite(seconds) ? std::clamp(seconds, 0.0, last) : 0.0;
}

// SDL's dummy audio driver is how CI says "there is no sound card here"; trying
// the card anyway only fills the log with the sound system's complaints.
bool soundCardUnwanted() {
    const char* sdl = std::getenv("SDL_AUDIODRIVER");
    return sdl && (std::strcmp(sdl, "dummy") == 0 || std::strcmp(sdl, "disk") == 0);
}

constexpr double kMaxAdvanceSeconds = 1.0;
constexpr int kMixChunkFrames = 4096;

}  // namespace

AudioDevice& AudioDevice::open(const AudioDeviceConfig& config) {
    close();
    std::unique_ptr<AudioDevice> d(new AudioDevice());
    d->serial_ = ++gSerial;
    d->maxVoices_ = std::max(1, config.maxVoices);
    const int rate = std::clamp(config.sampleRate, 8000, 192000);

    bool opened = false;
    if (config.mode == AudioMode::Output) {
        opened = !soundCardUnwanted() && d->openOutput();
        if (!opened) log::info("audio: no sound card; mixing into a loopback device");
    }
    if (!opened && config.mode != AudioMode::Headless) {
        opened = d->openLoopback(rate);
        if (!opened) log::warn("audio: OpenAL has no loopback device; sounds are tracked but not mixed");
    }
    if (!opened) d->mode_ = AudioMode::Headless;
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
    if (!gDevice) open({.mode = AudioMode::Headless});
    return *gDevice;
}

AudioDevice* AudioDevice::current() { return gDevice.get(); }

void AudioDevice::close() { gDevice.reset(); }

bool AudioDevice::openOutput() {
    ALCdevice* device = alcOpenDevice(nullptr);
    if (!device) return false;
    alcDevice_ = device;
    openContext(nullptr);
    if (!alcContext_) {
        alcCloseDevice(device);
        alcDevice_ = nullptr;
        return false;
    }
    ALCint rate = 0;
    alcGetIntegerv(device, ALC_FREQUENCY, 1, &rate);
    sampleRate_ = rate;
    mode_ = AudioMode::Output;
    canPauseDevice_ = pauseApi(device).pause != nullptr;
    return true;
}

bool AudioDevice::openLoopback(int sampleRate) {
    const LoopbackApi api = loopbackApi();
    if (!api.open || !api.render || !api.supported) return false;
    ALCdevice* device = api.open(nullptr);
    if (!device) return false;
    if (!api.supported(device, sampleRate, ALC_STEREO_SOFT, ALC_FLOAT_SOFT)) {
        alcCloseDevice(device);
        return false;
    }
    alcDevice_ = device;
    // Stereo floats, no head-related filtering and no limiter, so what tests
    // measure is the plain mix of what was played.
    const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT,
                                 ALC_FREQUENCY, sampleRate, ALC_HRTF_SOFT, ALC_FALSE,
                                 ALC_OUTPUT_LIMITER_SOFT, ALC_FALSE, 0};
    openContext(attributes);
    if (!alcContext_) {
        alcCloseDevice(device);
        alcDevice_ = nullptr;
        return false;
    }
    sampleRate_ = sampleRate;
    mode_ = AudioMode::Loopback;
    renderFn_ = reinterpret_cast<void*>(api.render);
    return true;
}

void AudioDevice::openContext(const int* attributes) {
    ALCcontext* context = alcCreateContext(alc(alcDevice_), attributes);
    if (!context) return;
    alcMakeContextCurrent(context);
    alcContext_ = context;
    // Every sound of the game is heard as it was made: no distance fading.
    alDistanceModel(AL_NONE);
    floatBuffers_ = alIsExtensionPresent("AL_EXT_FLOAT32") == AL_TRUE;
}

AudioDevice::~AudioDevice() {
    if (!alcContext_) return;
    for (Voice& v : voices_)
        if (v.source) {
            alSourceStop(v.source);
            alDeleteSources(1, &v.source);
        }
    for (auto& [key, b] : buffers_) alDeleteBuffers(1, &b.name);
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(static_cast<ALCcontext*>(alcContext_));
    alcCloseDevice(alc(alcDevice_));
}

// --- voices ---------------------------------------------------------------

AudioDevice::Voice* AudioDevice::find(VoiceId id) {
    return const_cast<Voice*>(static_cast<const AudioDevice*>(this)->find(id));
}

const AudioDevice::Voice* AudioDevice::find(VoiceId id) const {
    // An id of another device, out of range, of a voice taken back, or empty.
    if (id.device != serial_ || id.index >= voices_.size()) return nullptr;
    const Voice& v = voices_[id.index];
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

unsigned AudioDevice::bufferFor(const std::shared_ptr<const AudioClip>& clip) {
    if (auto it = buffers_.find(clip.get()); it != buffers_.end()) return it->second.name;
    ALuint name = 0;
    alGetError();
    alGenBuffers(1, &name);
    const auto size = [](auto span) { return static_cast<ALsizei>(span.size_bytes()); };
    if (clip->isFloat() && floatBuffers_) {
        alBufferData(name, clip->channels() == 2 ? AL_FORMAT_STEREO_FLOAT32 : AL_FORMAT_MONO_FLOAT32,
                     clip->pcmFloat().data(), size(clip->pcmFloat()), clip->sampleRate());
    } else if (clip->isFloat()) {
        std::vector<std::int16_t> ints(clip->pcmFloat().size());
        std::transform(clip->pcmFloat().begin(), clip->pcmFloat().end(), ints.begin(), [](float s) {
            return static_cast<std::int16_t>(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f));
        });
        alBufferData(name, clip->channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, ints.data(),
                     static_cast<ALsizei>(ints.size() * sizeof(std::int16_t)), clip->sampleRate());
    } else {
        alBufferData(name, clip->channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, clip->pcm16().data(),
                     size(clip->pcm16()), clip->sampleRate());
    }
    if (ALenum err = alGetError(); err != AL_NO_ERROR) {
        log::warn("audio clip '{}': OpenAL refused its samples (error 0x{:x})", clip->name(), err);
        alDeleteBuffers(1, &name);
        return 0;
    }
    buffers_.emplace(clip.get(), Buffer{clip, name});
    return name;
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
    if (mode_ != AudioMode::Headless) {
        const unsigned buffer = bufferFor(clip);
        if (!buffer) return {};
        if (!v->source) {
            alGetError();
            alGenSources(1, &v->source);
            if (alGetError() != AL_NO_ERROR) {
                v->source = 0;
                log::warn("audio: OpenAL has no source left; '{}' was not played", clip->name());
                return {};
            }
            // Heard from where the listener stands, in both ears alike.
            alSourcei(v->source, AL_SOURCE_RELATIVE, AL_TRUE);
            alSource3f(v->source, AL_POSITION, 0.0f, 0.0f, 0.0f);
        }
        alSourcei(v->source, AL_BUFFER, static_cast<ALint>(buffer));
    }
    v->inUse = true;
    v->clip = clip;
    v->params = {safeGain(params.gain), safePitch(params.pitch), params.loop};
    v->paused = false;
    v->ended = false;
    v->position = offset;
    if (mode_ != AudioMode::Headless) {
        applyParams(*v);
        alSourcef(v->source, AL_SEC_OFFSET, static_cast<float>(offset));
        alSourcePlay(v->source);
    }
    return VoiceId{serial_, static_cast<std::uint32_t>(v - voices_.data()), v->generation};
}

void AudioDevice::applyParams(const Voice& v) {
    alSourcef(v.source, AL_GAIN, v.params.gain);
    alSourcef(v.source, AL_PITCH, v.params.pitch);
    alSourcei(v.source, AL_LOOPING, v.params.loop ? AL_TRUE : AL_FALSE);
}

void AudioDevice::release(Voice& v) {
    if (v.source) {
        alSourceStop(v.source);
        alSourcei(v.source, AL_BUFFER, 0);
    }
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
    if (v->source) {
        if (paused)
            alSourcePause(v->source);
        else
            alSourcePlay(v->source);  // a paused source goes on from where it stood
    }
}

void AudioDevice::setGain(VoiceId id, float gain) {
    if (Voice* v = find(id)) {
        v->params.gain = safeGain(gain);
        if (v->source) alSourcef(v->source, AL_GAIN, v->params.gain);
    }
}

void AudioDevice::setPitch(VoiceId id, float pitch) {
    if (Voice* v = find(id)) {
        v->params.pitch = safePitch(pitch);
        if (v->source) alSourcef(v->source, AL_PITCH, v->params.pitch);
    }
}

void AudioDevice::setLoop(VoiceId id, bool loop) {
    if (Voice* v = find(id)) {
        v->params.loop = loop;
        if (v->source) alSourcei(v->source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    }
}

void AudioDevice::seek(VoiceId id, float seconds) {
    Voice* v = find(id);
    if (!v) return;
    const double s = safeOffset(seconds, *v->clip);
    v->position = s;
    if (v->source) alSourcef(v->source, AL_SEC_OFFSET, static_cast<float>(s));
}

bool AudioDevice::isAlive(VoiceId id) const {
    const Voice* v = find(id);
    if (!v) return false;
    if (!v->source) return !v->ended;
    ALint state = AL_STOPPED;
    alGetSourcei(v->source, AL_SOURCE_STATE, &state);
    return state == AL_PLAYING || state == AL_PAUSED;
}

bool AudioDevice::isPlaying(VoiceId id) const {
    const Voice* v = find(id);
    return v && !v->paused && isAlive(id);
}

float AudioDevice::position(VoiceId id) const {
    const Voice* v = find(id);
    if (!v) return 0.0f;
    if (!v->source) return static_cast<float>(v->position);
    ALfloat seconds = 0.0f;
    alGetSourcef(v->source, AL_SEC_OFFSET, &seconds);
    return seconds;
}

int AudioDevice::voicesInUse() const {
    return static_cast<int>(std::count_if(voices_.begin(), voices_.end(), [](const Voice& v) { return v.inUse; }));
}

// --- the clock ------------------------------------------------------------

void AudioDevice::advance(float seconds) {
    if (paused()) return;
    const double s = std::isfinite(seconds) ? std::clamp(static_cast<double>(seconds), 0.0, kMaxAdvanceSeconds) : 0.0;
    if (mode_ == AudioMode::Loopback) mixAndDrop(s);
    if (mode_ == AudioMode::Headless) advanceHeadless(s);
    reapEnded();
}

void AudioDevice::advanceHeadless(double seconds) {
    for (Voice& v : voices_) {
        if (!v.inUse || v.paused || v.ended) continue;
        const double length = v.clip->lengthSeconds();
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
        if (!v.inUse || v.paused) continue;
        if (!isAlive(VoiceId{serial_, static_cast<std::uint32_t>(i), v.generation})) release(v);
    }
}

void AudioDevice::mixAndDrop(double seconds) {
    const double wanted = seconds * sampleRate_ + mixCarry_;
    auto frames = static_cast<long>(wanted);
    mixCarry_ = wanted - static_cast<double>(frames);
    const auto render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(renderFn_);
    scratch_.resize(static_cast<std::size_t>(kMixChunkFrames) * 2);
    while (frames > 0) {
        const int n = static_cast<int>(std::min<long>(frames, kMixChunkFrames));
        render(alc(alcDevice_), scratch_.data(), n);
        frames -= n;
    }
}

std::vector<float> AudioDevice::renderSamples(int frames) {
    if (mode_ != AudioMode::Loopback || frames <= 0) return {};
    std::vector<float> out(static_cast<std::size_t>(frames) * 2, 0.0f);
    if (paused()) return out;
    reinterpret_cast<LPALCRENDERSAMPLESSOFT>(renderFn_)(alc(alcDevice_), out.data(), frames);
    reapEnded();
    return out;
}

void AudioDevice::setListenerGain(float gain) {
    listenerGain_ = safeGain(gain);
    if (alcContext_) alListenerf(AL_GAIN, listenerGain_);
}

// --- lifecycle --------------------------------------------------------------

void AudioDevice::pause() {
    if (paused_.exchange(true)) return;
    if (mode_ == AudioMode::Output && canPauseDevice_) pauseApi(alc(alcDevice_)).pause(alc(alcDevice_));
}

void AudioDevice::resume() {
    if (!paused_.exchange(false)) return;
    if (mode_ == AudioMode::Output && canPauseDevice_) pauseApi(alc(alcDevice_)).resume(alc(alcDevice_));
}

}  // namespace eng
