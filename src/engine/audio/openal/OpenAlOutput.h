#pragma once
// The OpenAL Soft output of the audio device: the sound card, or OpenAL Soft's
// loopback device when there is none (see AudioDevice for the modes).
#include "engine/audio/AudioDevice.h"

namespace eng {

// Opens the run's audio device (closing the one before) as `config` asks. The
// mode asked for may fall back (see AudioDeviceConfig::mode); the device's
// mode() says what was opened.
AudioDevice& openAudioDevice(const AudioDeviceConfig& config = {});

}  // namespace eng
