/*
 * Builds audio clips from sample vectors and fills deferred ones on first use. Both typed
 * factories go through make, which checks the layout, then stores the samples in the integer or
 * the float vector and leaves the other empty; isFloat tells the kind by that. A deferred clip
 * holds only a name and a function until render copies another clip's layout and samples into its
 * mutable fields.
 */
#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

#include "engine/core/Log.h"

namespace eng {

bool AudioClip::validLayout(std::string_view name, int channels, int sampleRate, std::size_t samples) {
    if (channels != 1 && channels != 2) {
        log::warn("audio clip '{}': {} channels; only mono and stereo are played", name, channels);
        return false;
    }
    if (sampleRate <= 0) {
        log::warn("audio clip '{}': sample rate {} is not positive", name, sampleRate);
        return false;
    }
    // The channel check above rules out a division by zero here. Seven stereo samples are refused
    // (7 % 2 = 1), and so is an empty vector.
    if (samples == 0 || samples % static_cast<std::size_t>(channels) != 0) {
        log::warn("audio clip '{}': {} samples do not make whole {}-channel frames", name, samples, channels);
        return false;
    }
    return true;
}

template <class T>
std::shared_ptr<const AudioClip> AudioClip::make(std::string name, int channels, int sampleRate,
                                                 std::vector<T> samples) {
    if (!validLayout(name, channels, sampleRate, samples.size())) return nullptr;
    std::shared_ptr<AudioClip> clip(new AudioClip());
    clip->channels_ = channels;
    clip->sampleRate_ = sampleRate;
    clip->frames_ = samples.size() / static_cast<std::size_t>(channels);
    if constexpr (std::is_same_v<T, float>) {
        if (!std::all_of(samples.begin(), samples.end(), [](float s) { return std::isfinite(s); })) {
            log::warn("audio clip '{}': samples are not all finite numbers", name);
            return nullptr;
        }
        clip->floats_ = std::move(samples);
    } else {
        clip->ints_ = std::move(samples);
    }
    clip->name_ = std::move(name);
    return clip;
}

std::shared_ptr<const AudioClip> AudioClip::fromPcm16(std::string name, int channels, int sampleRate,
                                                      std::vector<std::int16_t> samples) {
    return make(std::move(name), channels, sampleRate, std::move(samples));
}

std::shared_ptr<const AudioClip> AudioClip::fromFloat(std::string name, int channels, int sampleRate,
                                                      std::vector<float> samples) {
    return make(std::move(name), channels, sampleRate, std::move(samples));
}

std::shared_ptr<const AudioClip> AudioClip::deferred(std::string name,
                                                     std::function<std::shared_ptr<const AudioClip>()> make) {
    std::shared_ptr<AudioClip> clip(new AudioClip());
    clip->name_ = std::move(name);
    clip->make_ = std::move(make);
    return clip;
}

void AudioClip::render() const {
    if (!make_) return;
    // Emptied before the call, so that a function which asks this same clip for its samples does
    // not start render again. A moved-from std::function is in an unspecified state, hence the
    // explicit nullptr.
    const auto make = std::move(make_);
    make_ = nullptr;
    const std::shared_ptr<const AudioClip> made = make ? make() : nullptr;
    if (!made) {
        log::warn("audio clip '{}': its samples could not be made; it plays silence", name_);
        ints_.assign(1, 0);
        frames_ = 1;
        return;
    }
    // The fields below are read directly, past ready(), so a result that is itself deferred must
    // be filled first. The name is not copied.
    made->render();
    channels_ = made->channels_;
    sampleRate_ = made->sampleRate_;
    frames_ = made->frames_;
    ints_ = made->ints_;
    floats_ = made->floats_;
}

float AudioClip::sample(std::size_t frame, int channel) const {
    ready();
    // No bounds check: frame must be below frames() and channel below channels(). Stereo frame 3,
    // channel 1 gives 3 * 2 + 1 = 7.
    const std::size_t i = frame * static_cast<std::size_t>(channels_) + static_cast<std::size_t>(channel);
    if (isFloat()) return floats_[i];
    // -32768 becomes -1 and 32767 just under 1.
    return static_cast<float>(ints_[i]) / 32768.0f;
}

}  // namespace eng
