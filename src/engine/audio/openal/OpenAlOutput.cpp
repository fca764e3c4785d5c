/*
 * Plays voices through OpenAL, either on the sound card or on a loopback device whose mix the
 * caller pulls with render(). openAudioDevice() picks the output, falls from the card to loopback
 * and then to none, and hands the result to AudioDevice. Each voice slot has one source, made on
 * its first start and kept until the output is destroyed, while buffers are shared by all voices
 * that play the same clip. The per-voice calls go through source(), so for a slot never started
 * they do nothing or give a zero answer.
 */
#include "engine/audio/openal/OpenAlOutput.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "engine/core/Log.h"

namespace eng {

namespace {

// The loopback entry points are extension functions: looked up, not linked.
struct LoopbackApi {
    LPALCLOOPBACKOPENDEVICESOFT open = nullptr;
    LPALCISRENDERFORMATSUPPORTEDSOFT supported = nullptr;
    LPALCRENDERSAMPLESSOFT render = nullptr;
};
// All three pointers stay null when the extension is absent, and openLoopback() goes on only when
// it has every one.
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
// Looked up for the given device, since an extension may exist on one device and not on another.
// Null pointers mean the device cannot be paused.
PauseApi pauseApi(ALCdevice* device) {
    PauseApi api;
    if (!device || !alcIsExtensionPresent(device, "ALC_SOFT_pause_device")) return api;
    api.pause = reinterpret_cast<LPALCDEVICEPAUSESOFT>(alcGetProcAddress(device, "alcDevicePauseSOFT"));
    api.resume = reinterpret_cast<LPALCDEVICERESUMESOFT>(alcGetProcAddress(device, "alcDeviceResumeSOFT"));
    return api;
}

// SDL's dummy audio driver is how CI says "there is no sound card here"; trying
// the card anyway only fills the log with the sound system's complaints.
bool soundCardUnwanted() {
    const char* sdl = std::getenv("SDL_AUDIODRIVER");
    // With the variable unset this is false, so the card is tried.
    return sdl && (std::strcmp(sdl, "dummy") == 0 || std::strcmp(sdl, "disk") == 0);
}

class OpenAlOutput final : public AudioOutput {
public:
    static std::unique_ptr<OpenAlOutput> openCard();
    static std::unique_ptr<OpenAlOutput> openLoopback(int sampleRate);
    ~OpenAlOutput() override;

    AudioMode mode() const override { return mode_; }
    int sampleRate() const override { return sampleRate_; }
    bool start(std::size_t voice, const std::shared_ptr<const AudioClip>& clip, const VoiceParams& params,
               double offsetSeconds) override;
    void stop(std::size_t voice) override;
    void setPaused(std::size_t voice, bool paused) override;
    void setParams(std::size_t voice, const VoiceParams& params) override;
    void seek(std::size_t voice, double seconds) override;
    bool isAlive(std::size_t voice) const override;
    float position(std::size_t voice) const override;
    void render(float* out, int frames) override;
    void setListenerGain(float gain) override;
    void pause() override;
    void resume() override;

private:
    struct Buffer {
        std::shared_ptr<const AudioClip> clip;  // keeps the key's address from being reused
        ALuint name = 0;
    };

    bool openContext(const ALCint* attributes);
    ALuint bufferFor(const std::shared_ptr<const AudioClip>& clip);
    // The voice's source; 0 for a slot never started.
    [[nodiscard]] ALuint source(std::size_t voice) const { return voice < sources_.size() ? sources_[voice] : 0; }

    AudioMode mode_ = AudioMode::Loopback;
    int sampleRate_ = 0;
    bool canPauseDevice_ = false;
    // Set once the context is current; decides whether bufferFor() uploads floats as they are or
    // converts them to 16 bits.
    bool floatBuffers_ = false;
    LPALCRENDERSAMPLESSOFT renderFn_ = nullptr;  // loopback only
    ALCdevice* device_ = nullptr;
    ALCcontext* context_ = nullptr;
    std::vector<ALuint> sources_;  // by voice slot, made on first use
    // An entry stays until the destructor, so each clip played remains in memory for the output's
    // life.
    std::unordered_map<const AudioClip*, Buffer> buffers_;
};

std::unique_ptr<OpenAlOutput> OpenAlOutput::openCard() {
    ALCdevice* device = alcOpenDevice(nullptr);
    if (!device) return nullptr;
    std::unique_ptr<OpenAlOutput> o(new OpenAlOutput());
    // Handed over before anything else can fail: from here an early return destroys `o`, and its
    // destructor closes the device.
    o->device_ = device;
    if (!o->openContext(nullptr)) return nullptr;
    ALCint rate = 0;
    // The card runs at its own rate, so the real one is asked for instead of taken from the
    // config.
    alcGetIntegerv(device, ALC_FREQUENCY, 1, &rate);
    o->sampleRate_ = rate;
    o->mode_ = AudioMode::Output;
    o->canPauseDevice_ = pauseApi(device).pause != nullptr;
    return o;
}

std::unique_ptr<OpenAlOutput> OpenAlOutput::openLoopback(int sampleRate) {
    const LoopbackApi api = loopbackApi();
    if (!api.open || !api.render || !api.supported) return nullptr;
    ALCdevice* device = api.open(nullptr);
    if (!device) return nullptr;
    std::unique_ptr<OpenAlOutput> o(new OpenAlOutput());
    o->device_ = device;
    if (!api.supported(device, sampleRate, ALC_STEREO_SOFT, ALC_FLOAT_SOFT)) return nullptr;
    // Stereo floats, no head-related filtering and no limiter, so what tests
    // measure is the plain mix of what was played.
    const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT,
                                 ALC_FREQUENCY, sampleRate, ALC_HRTF_SOFT, ALC_FALSE,
                                 ALC_OUTPUT_LIMITER_SOFT, ALC_FALSE, 0};
    if (!o->openContext(attributes)) return nullptr;
    o->sampleRate_ = sampleRate;
    o->mode_ = AudioMode::Loopback;
    o->renderFn_ = api.render;
    return o;
}

// Needs device_ to be set. The context is made current before the al calls below, which act on the
// current context. context_ stays null on failure, so the destructor then only closes the device.
bool OpenAlOutput::openContext(const ALCint* attributes) {
    ALCcontext* context = alcCreateContext(device_, attributes);
    if (!context) return false;
    alcMakeContextCurrent(context);
    context_ = context;
    // Every sound of the game is heard as it was made: no distance fading.
    alDistanceModel(AL_NONE);
    floatBuffers_ = alIsExtensionPresent("AL_EXT_FLOAT32") == AL_TRUE;
    return true;
}

// The order matters: OpenAL will not delete a buffer that a source still uses, so sources go
// before buffers. The context is released before it is destroyed, and the device closes last
// because the context belongs to it.
OpenAlOutput::~OpenAlOutput() {
    if (context_) {
        for (ALuint s : sources_)
            if (s) {
                alSourceStop(s);
                alDeleteSources(1, &s);
            }
        for (auto& [key, b] : buffers_) alDeleteBuffers(1, &b.name);
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(context_);
    }
    if (device_) alcCloseDevice(device_);
}

// Uploads a clip on first use and finds it by address afterwards. Returns 0 when OpenAL refuses
// the samples; that failure is not stored, so the next start of the clip tries again.
ALuint OpenAlOutput::bufferFor(const std::shared_ptr<const AudioClip>& clip) {
    if (auto it = buffers_.find(clip.get()); it != buffers_.end()) return it->second.name;
    ALuint name = 0;
    // Clears an error left by an earlier call, so that the check after the upload speaks of this
    // clip only.
    alGetError();
    alGenBuffers(1, &name);
    const auto size = [](auto span) { return static_cast<ALsizei>(span.size_bytes()); };
    if (clip->isFloat() && floatBuffers_) {
        alBufferData(name, clip->channels() == 2 ? AL_FORMAT_STEREO_FLOAT32 : AL_FORMAT_MONO_FLOAT32,
                     clip->pcmFloat().data(), size(clip->pcmFloat()), clip->sampleRate());
    } else if (clip->isFloat()) {
        std::vector<std::int16_t> ints(clip->pcmFloat().size());
        // Clamping first keeps loud samples from wrapping round: 1.5 becomes 1.0 and then 32767,
        // -1.0 becomes -32767, and 0.5 gives 16383.5, rounded to 16384.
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

// Returns false, with a warning logged, when the clip has no buffer or no source can be made.
// OpenAL takes a new buffer only on a source that is neither playing nor paused, so a busy slot
// has to be stopped before it is started again.
bool OpenAlOutput::start(std::size_t voice, const std::shared_ptr<const AudioClip>& clip, const VoiceParams& params,
                         double offsetSeconds) {
    const ALuint buffer = bufferFor(clip);
    if (!buffer) return false;
    // Slots in between are filled with 0, meaning no source yet: starting voice 3 first makes four
    // slots and one source.
    if (sources_.size() <= voice) sources_.resize(voice + 1, 0);
    ALuint& s = sources_[voice];
    if (!s) {
        alGetError();
        alGenSources(1, &s);
        if (alGetError() != AL_NO_ERROR) {
            // Back to 0, so that the slot still counts as never started and a later start tries
            // again.
            s = 0;
            log::warn("audio: OpenAL has no source left; '{}' was not played", clip->name());
            return false;
        }
        // Heard from where the listener stands, in both ears alike.
        alSourcei(s, AL_SOURCE_RELATIVE, AL_TRUE);
        alSource3f(s, AL_POSITION, 0.0f, 0.0f, 0.0f);
    }
    alSourcei(s, AL_BUFFER, static_cast<ALint>(buffer));
    setParams(voice, params);
    // Set before playing: OpenAL keeps the offset of a source that is not playing and applies it
    // at the next play. It comes after the buffer because it is measured within that buffer.
    alSourcef(s, AL_SEC_OFFSET, static_cast<float>(offsetSeconds));
    alSourcePlay(s);
    return true;
}

void OpenAlOutput::stop(std::size_t voice) {
    if (const ALuint s = source(voice)) {
        alSourceStop(s);
        // Lets go of the clip's buffer but keeps the source for the slot's next start.
        alSourcei(s, AL_BUFFER, 0);
    }
}

// Unpausing is meant for a paused voice: alSourcePlay on one that is playing or has finished
// starts it from the beginning.
void OpenAlOutput::setPaused(std::size_t voice, bool paused) {
    const ALuint s = source(voice);
    if (!s) return;
    if (paused)
        alSourcePause(s);
    else
        alSourcePlay(s);  // a paused source goes on from where it stood
}

// Used by start() before the first sample is heard, and equally usable on a voice that is already
// playing.
void OpenAlOutput::setParams(std::size_t voice, const VoiceParams& params) {
    const ALuint s = source(voice);
    if (!s) return;
    alSourcef(s, AL_GAIN, params.gain);
    alSourcef(s, AL_PITCH, params.pitch);
    alSourcei(s, AL_LOOPING, params.loop ? AL_TRUE : AL_FALSE);
}

void OpenAlOutput::seek(std::size_t voice, double seconds) {
    if (const ALuint s = source(voice)) alSourcef(s, AL_SEC_OFFSET, static_cast<float>(seconds));
}

// A paused voice counts as alive; one that played to its end or was stopped does not.
bool OpenAlOutput::isAlive(std::size_t voice) const {
    const ALuint s = source(voice);
    if (!s) return false;
    ALint state = AL_STOPPED;
    alGetSourcei(s, AL_SOURCE_STATE, &state);
    return state == AL_PLAYING || state == AL_PAUSED;
}

// Seconds into the clip, or 0 for a slot never started.
float OpenAlOutput::position(std::size_t voice) const {
    ALfloat seconds = 0.0f;
    if (const ALuint s = source(voice)) alGetSourcef(s, AL_SEC_OFFSET, &seconds);
    return seconds;
}

// A frame is one left and one right float, so 512 frames fill 1024 floats of `out`. On the sound
// card renderFn_ is null and `out` is left untouched.
void OpenAlOutput::render(float* out, int frames) {
    if (renderFn_) renderFn_(device_, out, frames);
}

void OpenAlOutput::setListenerGain(float gain) { alListenerf(AL_GAIN, gain); }

void OpenAlOutput::pause() {
    // canPauseDevice_ is true only if the same lookup gave a pause function when the card was
    // opened, so the pointer called here is not null. A loopback device moves on only when
    // rendered, so it needs no pausing.
    if (mode_ == AudioMode::Output && canPauseDevice_) pauseApi(device_).pause(device_);
}

void OpenAlOutput::resume() {
    if (mode_ == AudioMode::Output && canPauseDevice_) pauseApi(device_).resume(device_);
}

}  // namespace

AudioDevice& openAudioDevice(const AudioDeviceConfig& config) {
    // The device before goes first: it holds OpenAL's current context.
    AudioDevice::close();
    // A request of 4000 becomes 8000. Only the loopback device uses this rate.
    const int rate = std::clamp(config.sampleRate, 8000, 192000);
    std::unique_ptr<OpenAlOutput> output;
    if (config.mode == AudioMode::Output) {
        if (!soundCardUnwanted()) output = OpenAlOutput::openCard();
        if (!output) log::info("audio: no sound card; mixing into a loopback device");
    }
    // Reached by a loopback request and by an output request that found no card. Headless skips it
    // and passes a null output on, as does a failed loopback.
    if (!output && config.mode != AudioMode::Headless) {
        output = OpenAlOutput::openLoopback(rate);
        if (!output) log::warn("audio: OpenAL has no loopback device; sounds are tracked but not mixed");
    }
    return AudioDevice::open(std::move(output), config.maxVoices);
}

}  // namespace eng
