#pragma once
// AudioClip: immutable PCM samples with their rate and a name.
//
// Clips are shared (std::shared_ptr<const AudioClip>): sources, the device's
// buffers and the clip registry all hold the same samples. Samples are
// interleaved when stereo (L, R, L, R, ...), either 16-bit integers or floats
// in [-1, 1].
#include <cstdint>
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

    [[nodiscard]] const std::string& name() const { return name_; }
    [[nodiscard]] int channels() const { return channels_; }
    // Frames per second.
    [[nodiscard]] int sampleRate() const { return sampleRate_; }
    // Sample frames (one sample per channel each).
    [[nodiscard]] std::size_t frames() const { return frames_; }
    [[nodiscard]] double lengthSeconds() const { return static_cast<double>(frames_) / sampleRate_; }
    [[nodiscard]] bool isFloat() const { return !floats_.empty(); }
    // The interleaved samples of the kind the clip was made with; the other is empty.
    [[nodiscard]] std::span<const std::int16_t> pcm16() const { return ints_; }
    [[nodiscard]] std::span<const float> pcmFloat() const { return floats_; }
    // One sample as a float in [-1, 1], whatever the storage.
    [[nodiscard]] float sample(std::size_t frame, int channel) const;

private:
    AudioClip() = default;
    static bool validLayout(std::string_view name, int channels, int sampleRate, std::size_t samples);
    template <class T>
    static std::shared_ptr<const AudioClip> make(std::string name, int channels, int sampleRate,
                                                 std::vector<T> samples);

    std::string name_;
    int channels_ = 1;
    int sampleRate_ = 44100;
    std::size_t frames_ = 0;
    std::vector<std::int16_t> ints_;
    std::vector<float> floats_;
};

}  // namespace eng
