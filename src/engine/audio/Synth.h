#pragma once
// Synth: building clips from tones and noise in code, so the game ships no
// sound files. A Track is a float buffer that tones and noise bursts are added
// into; finish() turns it into an AudioClip, scaled to a chosen peak.
//
// Everything here is deterministic: noise comes from the burst's own seed, never
// from the run's Random, so making clips does not change a seeded battle.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace eng::synth {

// Loudness over a note's life, in seconds: a linear rise over `attack`, a
// steady level (or, when `decay` is positive, an exponential fall with that
// time constant: plucked and struck sounds), and a linear fall to silence over
// the last `release` seconds of the note, so no note ends in a click.
struct Envelope {
    double attack = 0.005;
    double release = 0.05;
    double decay = 0.0;
};

// One harmonic of a tone: frequency ratio to the fundamental and its level.
struct Partial {
    double ratio = 1.0;
    double level = 1.0;
    // Partials with a positive decay fade faster than the envelope (bright attack, soft tail).
    double decay = 0.0;
};

struct Tone {
    double frequency = 440.0;     // Hz at the start
    double endFrequency = 0.0;    // Hz at the end; 0 holds `frequency` (glides are exponential)
    double seconds = 0.5;         // length, release included
    double level = 0.5;
    Envelope envelope;
    std::vector<Partial> partials{{1.0, 1.0}};
    double pan = 0.0;             // -1 left .. 1 right (stereo tracks)
    double vibratoHz = 0.0;       // pitch wobble rate
    double vibratoDepth = 0.0;    // as a fraction of the frequency
};

struct Noise {
    double seconds = 0.2;
    double level = 0.5;
    Envelope envelope;
    // One-pole low-pass cut-off in Hz at the start and the end (0: unfiltered).
    double lowpassHz = 0.0;
    double endLowpassHz = 0.0;
    // One-pole high-pass cut-off in Hz (0: none).
    double highpassHz = 0.0;
    // Slow random loudness changes (thunder rumbles): rate in Hz and depth 0..1.
    double flutterHz = 0.0;
    double flutterDepth = 0.0;
    double pan = 0.0;
    std::uint32_t seed = 1;
};

// Equal-tempered frequency of a MIDI note number (69 = A4 = 440 Hz).
[[nodiscard]] double noteHz(int midiNote);

// The sound of one tone or burst, mono, unpanned. Music renders each distinct
// note once and mixes the copies in (Track::mix), which is most of its speed.
[[nodiscard]] std::vector<float> render(const Tone& tone, int sampleRate);
[[nodiscard]] std::vector<float> render(const Noise& noise, int sampleRate);

class Track {
public:
    // `wrap`: what is added past the end comes back in at the start, so a
    // track meant to loop has no seam.
    Track(int sampleRate, double seconds, int channels = 1, bool wrap = false);

    [[nodiscard]] int sampleRate() const { return sampleRate_; }
    [[nodiscard]] int channels() const { return channels_; }
    [[nodiscard]] std::size_t frames() const { return frames_; }

    // Adds `tone` starting at `atSeconds` (past the end it is cut or wrapped).
    void add(const Tone& tone, double atSeconds = 0.0);
    void add(const Noise& noise, double atSeconds = 0.0);
    // Adds rendered mono samples at `atSeconds`, panned (stereo tracks) and scaled.
    void mix(std::span<const float> mono, double atSeconds, double pan = 0.0, float gain = 1.0f);

    // The clip, scaled so its loudest sample is `peak` (a silent track stays
    // silent). The track is left empty.
    [[nodiscard]] std::shared_ptr<const AudioClip> finish(std::string name, float peak = 0.9f);

private:

    int sampleRate_;
    int channels_;
    bool wrap_;
    std::size_t frames_;
    std::vector<float> samples_;
};

}  // namespace eng::synth
