#pragma once
// Helpers for tests that listen to the loopback device: test tones and the
// loudness of what the mixer rendered.
#include <cmath>
#include <numbers>
#include <span>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/openal/OpenAlOutput.h"

namespace testsupport {

// A mono sine of `hz` at `amplitude`, `seconds` long.
inline std::shared_ptr<const eng::AudioClip> sineClip(double seconds, double hz = 440.0, float amplitude = 0.5f,
                                                      int rate = 48000) {
    std::vector<float> s(static_cast<std::size_t>(seconds * rate));
    for (std::size_t i = 0; i < s.size(); ++i)
        s[i] = amplitude * static_cast<float>(std::sin(2.0 * std::numbers::pi * hz * static_cast<double>(i) / rate));
    return eng::AudioClip::fromFloat("sine", 1, rate, std::move(s));
}

// Root mean square over every sample (both channels).
inline double rms(std::span<const float> samples) {
    if (samples.empty()) return 0.0;
    double sum = 0.0;
    for (float s : samples) sum += static_cast<double>(s) * s;
    return std::sqrt(sum / static_cast<double>(samples.size()));
}

// Loudness of the next `seconds` the device mixes.
inline double heard(eng::AudioDevice& device, double seconds = 0.05) {
    return rms(device.renderSamples(static_cast<int>(seconds * device.sampleRate())));
}

// Opens a loopback device for the test and closes it after.
struct LoopbackDevice {
    eng::AudioDevice* device;
    LoopbackDevice() : device(&eng::openAudioDevice({.mode = eng::AudioMode::Loopback})) {}
    ~LoopbackDevice() { eng::AudioDevice::close(); }
    LoopbackDevice(const LoopbackDevice&) = delete;
    LoopbackDevice& operator=(const LoopbackDevice&) = delete;
    eng::AudioDevice& operator*() const { return *device; }
    eng::AudioDevice* operator->() const { return device; }
};

}  // namespace testsupport
