/*
 * Synthesizes tones and noise as mono float samples and mixes them into a track that becomes an
 * AudioClip. A tone is a sum of sine partials, each driven by a phase accumulator; noise is a
 * seeded random stream sent through optional low-pass, high-pass and flutter stages. Both are
 * shaped at the end by the same running envelope. Track renders each sound at its own sample rate,
 * pans it and adds it in place, and finish() scales the sum and empties the track, so every add
 * must come before it.
 */
#include "engine/audio/Synth.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace eng::synth {

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

// Sines come from a table read with linear interpolation, indexed by a 32-bit
// fixed-point phase that wraps by itself: several times cheaper than std::sin,
// and its error (4096 points) is far below hearing.
constexpr int kTableBits = 12;
// The top 12 bits of a phase pick the table entry, and the 20 left over say how far to go towards
// the next one.
constexpr int kFracBits = 32 - kTableBits;
constexpr double kPhaseUnit = 4294967296.0;  // one cycle

// Built once, on first use. The extra last entry closes the cycle, so that reading i + 1 at index
// 4095 stays inside the table.
const std::array<float, (1 << kTableBits) + 1>& sineTable() {
    static const auto table = [] {
        std::array<float, (1 << kTableBits) + 1> t{};
        for (std::size_t i = 0; i < t.size(); ++i)
            t[i] = static_cast<float>(std::sin(kTwoPi * static_cast<double>(i) / (1 << kTableBits)));
        return t;
    }();
    return table;
}

// A quarter cycle, phase 2^30, gives entry 1024 with no fraction left, the sine's peak.
inline float sineAt(const float* table, std::uint32_t phase) {
    const std::uint32_t i = phase >> kFracBits;
    const float frac = static_cast<float>(phase & ((1u << kFracBits) - 1)) * (1.0f / (1 << kFracBits));
    return table[i] + (table[i + 1] - table[i]) * frac;
}

inline std::uint32_t phaseStep(double hz, int sampleRate) {
    // The clamp to half a cycle keeps the product within 32 bits. 12000 Hz at a rate of 48000 is a
    // quarter cycle per sample, a step of 2^30.
    return static_cast<std::uint32_t>(std::clamp(hz / sampleRate, 0.0, 0.5) * kPhaseUnit);
}

// The envelope worked out sample by sample with no exp() per sample: a rising
// ramp, a constant decay factor, and a falling ramp over the release.
class EnvelopeRun {
public:
    // A release longer than the sound is cut to its length and so starts at sample 0. The decay
    // factor brings the level down to 1/e after `decay` seconds; zero or less means no decay.
    EnvelopeRun(const Envelope& e, std::size_t length, int sampleRate)
        : attack_(static_cast<std::size_t>(std::max(e.attack, 0.0) * sampleRate)),
          releaseStart_(length - std::min(length, static_cast<std::size_t>(std::max(e.release, 0.0) * sampleRate))),
          length_(length),
          decayFactor_(e.decay > 0.0 ? std::exp(-1.0 / (e.decay * sampleRate)) : 1.0) {}

    // Call once per sample, at most `length` times: past the end the unsigned length_ - i_ would
    // wrap. Decay waits for the attack to finish, so an attack of 4 samples gives 0, 0.25, 0.5,
    // 0.75, then 1 and falling. The release ramp multiplies whatever level is reached by then.
    double next() {
        double level = decay_;
        if (i_ < attack_)
            level *= static_cast<double>(i_) / static_cast<double>(attack_);
        else
            decay_ *= decayFactor_;
        if (i_ >= releaseStart_)
            level *= static_cast<double>(length_ - i_) / static_cast<double>(length_ - releaseStart_);
        ++i_;
        return level;
    }

private:
    std::size_t attack_, releaseStart_, length_;
    double decayFactor_;
    double decay_ = 1.0;
    std::size_t i_ = 0;
};

// Small, fast and seedable; the sounds need no better randomness than this.
struct XorShift {
    std::uint32_t state;
    // Shifts and xors can never leave a zero state, so a zero seed is replaced.
    explicit XorShift(std::uint32_t seed) : state(seed ? seed : 0x9e3779b9u) {}
    float next() {  // in [-1, 1)
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return static_cast<float>(state) / 2147483648.0f - 1.0f;
    }
};

// The share of the gap between filter state and input that is closed at each sample: near 0 for a
// low cutoff, near 1 for a very high one.
double onePoleCoefficient(double cutoffHz, int sampleRate) {
    return 1.0 - std::exp(-kTwoPi * cutoffHz / sampleRate);
}

}  // namespace

// Twelve notes double the frequency: 69 gives 440 Hz and 81 gives 880.
double noteHz(int midiNote) { return 440.0 * std::pow(2.0, (midiNote - 69) / 12.0); }

std::vector<float> render(const Tone& tone, int sampleRate) {
    if (tone.seconds <= 0.0 || tone.frequency <= 0.0 || sampleRate <= 0) return {};
    const float* table = sineTable().data();
    const auto count = static_cast<std::size_t>(tone.seconds * sampleRate);
    std::vector<float> out(count, 0.0f);
    const double nyquist = sampleRate / 2.0;

    // A gliding or wobbling tone has a phase step per sample (in 2^-32 cycles);
    // a steady one has one step for the whole tone.
    std::vector<double> steps;
    if (tone.endFrequency > 0.0 || tone.vibratoDepth > 0.0) {
        steps.resize(count);
        // A constant factor per sample makes the pitch move by equal intervals: from 440 to 880
        // Hz, the halfway point is about 622 Hz, not 660.
        const double glide = tone.endFrequency > 0.0
                                 ? std::pow(tone.endFrequency / tone.frequency, 1.0 / static_cast<double>(count))
                                 : 1.0;
        double step = tone.frequency / sampleRate * kPhaseUnit;
        std::uint32_t vibratoPhase = 0;
        const std::uint32_t vibratoStep = phaseStep(tone.vibratoHz, sampleRate);
        for (std::size_t i = 0; i < count; ++i) {
            // Vibrato depth is a fraction of the current frequency: 0.01 at 440 Hz swings between
            // 435.6 and 444.4.
            steps[i] = step * (1.0 + tone.vibratoDepth * sineAt(table, vibratoPhase));
            vibratoPhase += vibratoStep;
            step *= glide;
        }
    }

    // One partial at a time: the inner loop stays small enough to run fast.
    // Partials above half the rate would fold back down as noise: left out.
    constexpr double kNyquistStep = kPhaseUnit / 2.0;
    for (const Partial& p : tone.partials) {
        auto amp = static_cast<float>(p.level);
        const auto fade = static_cast<float>(p.decay > 0.0 ? std::exp(-1.0 / (p.decay * sampleRate)) : 1.0);
        std::uint32_t phase = 0;
        if (steps.empty()) {
            if (tone.frequency * p.ratio >= nyquist) continue;
            const std::uint32_t step = phaseStep(tone.frequency * p.ratio, sampleRate);
            for (std::size_t i = 0; i < count; ++i) {
                out[i] += amp * sineAt(table, phase);
                phase += step;
                amp *= fade;
            }
        } else {
            for (std::size_t i = 0; i < count; ++i) {
                const double step = std::min(steps[i] * p.ratio, kNyquistStep);
                // A gliding partial is muted only for the samples where it is too high. Its phase
                // and fade run on, so it comes back at the level it would have had.
                if (step < kNyquistStep) out[i] += amp * sineAt(table, phase);
                phase += static_cast<std::uint32_t>(step);
                amp *= fade;
            }
        }
    }

    EnvelopeRun envelope(tone.envelope, count, sampleRate);
    for (float& s : out) s = static_cast<float>(s * tone.level * envelope.next());
    return out;
}

std::vector<float> render(const Noise& noise, int sampleRate) {
    if (noise.seconds <= 0.0 || sampleRate <= 0) return {};
    const auto count = static_cast<std::size_t>(noise.seconds * sampleRate);
    std::vector<float> out(count);
    XorShift rng(noise.seed);
    const bool lowpass = noise.lowpassHz > 0.0;
    const double endCut = noise.endLowpassHz > 0.0 ? noise.endLowpassHz : noise.lowpassHz;
    // An end cutoff alone does not switch the filter on; without a starting cutoff this ratio
    // would divide by zero.
    const double cutGlide = lowpass ? std::pow(endCut / noise.lowpassHz, 1.0 / static_cast<double>(count)) : 1.0;
    const double hpA = noise.highpassHz > 0.0 ? onePoleCoefficient(noise.highpassHz, sampleRate) : 0.0;
    const double flutterA = noise.flutterHz > 0.0 ? onePoleCoefficient(noise.flutterHz, sampleRate) : 0.0;
    // Samples between new flutter targets: 8 Hz at 48000 gives 6000. A result of 0 turns flutter
    // off, which also keeps the modulo below from dividing by zero.
    const auto flutterEvery = static_cast<std::size_t>(noise.flutterHz > 0.0 ? sampleRate / noise.flutterHz : 0);

    EnvelopeRun envelope(noise.envelope, count, sampleRate);
    double cut = noise.lowpassHz, lpA = 1.0;
    double lp = 0.0, hpState = 0.0, flutter = 0.5, flutterTarget = 0.5;
    for (std::size_t i = 0; i < count; ++i) {
        double x = rng.next();
        if (lowpass) {
            // The coefficient needs an exp(); it changes slowly, so every 32 samples will do.
            if (i % 32 == 0) lpA = onePoleCoefficient(cut, sampleRate);
            lp += lpA * (x - lp);
            x = lp;
            cut *= cutGlide;
        }
        if (hpA > 0.0) {
            // The state follows the slow part of the signal, and taking it away leaves the high
            // part.
            hpState += hpA * (x - hpState);
            x -= hpState;
        }
        if (flutterEvery > 0) {
            // Targets come from the same generator as the noise, so turning flutter on also
            // changes the noise samples that follow.
            if (i % flutterEvery == 0) flutterTarget = 0.5 + 0.5 * rng.next();
            flutter += flutterA * (flutterTarget - flutter);
            // Flutter rests at 0.5, which gives a gain of 1; a depth of 0.4 moves the gain between
            // 0.6 and 1.4.
            x *= 1.0 - noise.flutterDepth + noise.flutterDepth * 2.0 * flutter;
        }
        out[i] = static_cast<float>(x * noise.level * envelope.next());
    }
    return out;
}

// The length is fixed here and adding sounds never extends it. Any channel count other than 2
// becomes mono.
Track::Track(int sampleRate, double seconds, int channels, bool wrap)
    : sampleRate_(std::max(sampleRate, 1)),
      channels_(channels == 2 ? 2 : 1),
      wrap_(wrap),
      frames_(static_cast<std::size_t>(std::max(seconds, 0.0) * sampleRate_)),
      samples_(frames_ * static_cast<std::size_t>(channels_), 0.0f) {}

void Track::add(const Tone& tone, double atSeconds) { mix(render(tone, sampleRate_), atSeconds, tone.pan); }

void Track::add(const Noise& noise, double atSeconds) { mix(render(noise, sampleRate_), atSeconds, noise.pan); }

void Track::mix(std::span<const float> mono, double atSeconds, double pan, float gain) {
    if (frames_ == 0) return;
    // Equal-power panning: a centred sound is as loud as one on either side.
    const double angle = (std::clamp(pan, -1.0, 1.0) + 1.0) * std::numbers::pi / 4.0;
    // At the centre both gains are about 0.707, whose squares add up to 1. A mono track ignores
    // pan and takes the full gain.
    const float gl = gain * static_cast<float>(channels_ == 2 ? std::cos(angle) : 1.0);
    const float gr = gain * static_cast<float>(std::sin(angle));
    auto frame = static_cast<std::size_t>(std::max(atSeconds, 0.0) * sampleRate_);
    if (frame >= frames_) {
        if (!wrap_) return;
        // In a 2-second loop, a sound placed at 5 seconds starts at 1 second.
        frame %= frames_;
    }
    // In runs up to the end of the track; a loop's tail comes back in at its start.
    while (!mono.empty()) {
        // With 100 frames, 50 samples placed at frame 80 fill the last 20 frames, then wrap the
        // other 30 to the start. A sound longer than the loop goes round again and overlaps
        // itself.
        const std::size_t n = std::min(mono.size(), frames_ - frame);
        float* out = samples_.data() + frame * static_cast<std::size_t>(channels_);
        if (channels_ == 1) {
            for (std::size_t i = 0; i < n; ++i) out[i] += mono[i] * gl;
        } else {
            for (std::size_t i = 0; i < n; ++i) {
                out[2 * i] += mono[i] * gl;
                out[2 * i + 1] += mono[i] * gr;
            }
        }
        mono = mono.subspan(n);
        if (!wrap_) return;
        frame = 0;
    }
}

std::shared_ptr<const AudioClip> Track::finish(std::string name, float peak) {
    float loudest = 0.0f;
    for (float s : samples_) loudest = std::max(loudest, std::abs(s));
    // Quiet tracks are raised as well as loud ones lowered: a loudest sample of 2.0 with peak 0.8
    // scales by 0.4. A silent track is left alone, as there is nothing to divide by.
    if (loudest > 0.0f) {
        const float scale = std::clamp(peak, 0.0f, 1.0f) / loudest;
        for (float& s : samples_) s *= scale;
    }
    auto clip = AudioClip::fromFloat(std::move(name), channels_, sampleRate_, std::move(samples_));
    samples_.clear();
    // With no frames left, a later mix() returns at once instead of writing into the emptied
    // buffer.
    frames_ = 0;
    return clip;
}

}  // namespace eng::synth
