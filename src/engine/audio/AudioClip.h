#pragma once
// AudioClip: immutable PCM samples with their rate and a name.
//
// Clips are shared (std::shared_ptr<const AudioClip>): sources, the device's
// buffers and the clip registry all hold the same samples. Samples are
// interleaved when stereo (L, R, L, R, ...), either 16-bit integers or floats
// in [-1, 1]. A deferred clip renders its samples on first use, so that a run
// that never plays it (a headless script, a test) never pays for making it.
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

class AudioClip {
public:
    // A clip of 16-bit samples; nullptr (with a log line) when the layout is not
    // 1 or 2 channels, a positive rate and a whole number of frames (at least one).
    [[nodiscard]] static std::shared_ptr<const AudioClip> fromPcm16(std::string name, int channels, int sampleRate,
                                                                    std::vector<std::int16_t> samples);
    // The same for float samples; non-finite samples are refused too.
    [[nodiscard]] static std::shared_ptr<const AudioClip> fromFloat(std::string name, int channels, int sampleRate,
                                                                    std::vector<float> samples);

    // A clip named `name` whose layout and samples are those of the clip `make`
    // returns, called once, when anything first asks for them (or at render()).
    // Should it return nullptr, the clip is one silent frame, with a log line.
    [[nodiscard]] static std::shared_ptr<const AudioClip> deferred(std::string name,
                                                                   std::function<std::shared_ptr<const AudioClip>()> make);
    // Makes a deferred clip's samples now (before the first frame of a window,
    // say, so that no first play stalls a frame); nothing for any other clip.
    void render() const;

    [[nodiscard]] const std::string& name() const { return name_; }
    [[nodiscard]] int channels() const { return ready().channels_; }
    // Frames per second.
    [[nodiscard]] int sampleRate() const { return ready().sampleRate_; }
    // Sample frames (one sample per channel each).
    [[nodiscard]] std::size_t frames() const { return ready().frames_; }
    [[nodiscard]] double lengthSeconds() const { return static_cast<double>(frames()) / sampleRate_; }
    [[nodiscard]] bool isFloat() const { return !ready().floats_.empty(); }
    // The interleaved samples of the kind the clip was made with; the other is empty.
    [[nodiscard]] std::span<const std::int16_t> pcm16() const { return ready().ints_; }
    [[nodiscard]] std::span<const float> pcmFloat() const { return ready().floats_; }
    // One sample as a float in [-1, 1], whatever the storage.
    [[nodiscard]] float sample(std::size_t frame, int channel) const;

private:
    AudioClip() = default;
    static bool validLayout(std::string_view name, int channels, int sampleRate, std::size_t samples);
    template <class T>
    static std::shared_ptr<const AudioClip> make(std::string name, int channels, int sampleRate,
                                                 std::vector<T> samples);

    const AudioClip& ready() const {
        if (make_) render();
        return *this;
    }

    std::string name_;
    // Filled by render() in a deferred clip, hence mutable; main thread only.
    mutable int channels_ = 1;
    mutable int sampleRate_ = 44100;
    mutable std::size_t frames_ = 0;
    mutable std::vector<std::int16_t> ints_;
    mutable std::vector<float> floats_;
    mutable std::function<std::shared_ptr<const AudioClip>()> make_;  // set until rendered
};

}  // namespace eng
