#include "game/content/SoundClips.h"

#include <array>
#include <map>
#include <tuple>
#include <vector>

#include "engine/audio/Synth.h"

namespace game {

namespace {

using eng::synth::Envelope;
using eng::synth::noteHz;
using eng::synth::Noise;
using eng::synth::Partial;
using eng::synth::Tone;
using eng::synth::Track;

constexpr int kEffectRate = 44100;
// The music is soft and has little above 8 kHz; half the rate halves the work.
constexpr int kMusicRate = 22050;

// --- music ------------------------------------------------------------------
// Eight bars at 100 beats a minute in C major, C G Am F C G F G, so the last
// bar leads back into the first: a pad, a plucked bass on beats one and three,
// an arpeggio in eighths, a bell melody over the second half and a light
// shaker on the off-beats.

struct Chord {
    int bass;                  // MIDI note of the bass
    std::array<int, 3> pad;    // close voicing around middle C
    std::array<int, 4> arp;    // the chord an octave above the pad, and its top
};

constexpr double kBeat = 0.6;
constexpr double kBar = 4 * kBeat;
constexpr std::array<Chord, 8> kBars{{
    {48, {60, 64, 67}, {72, 76, 79, 84}},  // C
    {43, {59, 62, 67}, {71, 74, 79, 83}},  // G
    {45, {60, 64, 69}, {72, 76, 81, 84}},  // Am
    {41, {60, 65, 69}, {72, 77, 81, 84}},  // F
    {48, {60, 64, 67}, {72, 76, 79, 84}},  // C
    {43, {59, 62, 67}, {71, 74, 79, 83}},  // G
    {41, {60, 65, 69}, {72, 77, 81, 84}},  // F
    {43, {59, 62, 67}, {71, 74, 79, 83}},  // G
}};
// The melody of bars 5 to 8: (bar, beat, note, beats long).
struct MelodyNote {
    int bar;
    double beat;
    int note;
    double beats;
};
constexpr std::array<MelodyNote, 10> kMelody{{
    {4, 0, 76, 1.5}, {4, 1.5, 79, 0.5}, {4, 2, 79, 2},
    {5, 0, 74, 1.5}, {5, 2, 71, 2},
    {6, 0, 72, 1.5}, {6, 1.5, 69, 0.5}, {6, 2, 72, 2},
    {7, 0, 71, 2},   {7, 2, 74, 2},
}};

// Each distinct note of an instrument is rendered once and mixed in wherever
// it sounds: the eight bars repeat their notes many times over.
class NoteCache {
public:
    explicit NoteCache(int sampleRate) : rate_(sampleRate) {}
    // The rendered `tone`, known by its instrument, note and length.
    const std::vector<float>& get(char instrument, int note, const Tone& tone) {
        auto key = std::make_tuple(instrument, note, static_cast<int>(tone.seconds * 1000.0));
        auto it = notes_.find(key);
        if (it == notes_.end()) it = notes_.emplace(key, eng::synth::render(tone, rate_)).first;
        return it->second;
    }

private:
    int rate_;
    std::map<std::tuple<char, int, int>, std::vector<float>> notes_;
};

SoundClips::Clip makeMusic() {
    Track track(kMusicRate, kBars.size() * kBar, 2, /*wrap=*/true);
    NoteCache cache(kMusicRate);
    const std::array<double, 3> padPan{-0.35, 0.0, 0.35};
    const std::array<int, 8> arpPattern{0, 1, 2, 3, 2, 1, 2, 1};
    const auto pad = [](int note) {
        // A second partial a few cents sharp beats slowly against the first: warmth
        // without the cost of a vibrato.
        return Tone{.frequency = noteHz(note), .seconds = kBar + 0.6, .level = 0.10,
                    .envelope = {.attack = 0.5, .release = 0.9},
                    .partials = {{1.0, 0.7}, {1.004, 0.5}, {2.0, 0.22}, {3.0, 0.06}}};
    };
    const auto bass = [](int note) {
        return Tone{.frequency = noteHz(note), .seconds = 2 * kBeat, .level = 0.34,
                    .envelope = {.attack = 0.01, .release = 0.12, .decay = 0.7},
                    .partials = {{1.0, 1.0}, {2.0, 0.45, 0.3}, {3.0, 0.18, 0.15}}};
    };
    const auto pluck = [](int note) {
        return Tone{.frequency = noteHz(note), .seconds = 0.55, .level = 0.12,
                    .envelope = {.attack = 0.004, .release = 0.08, .decay = 0.22},
                    .partials = {{1.0, 1.0}, {2.0, 0.3, 0.12}, {3.0, 0.1, 0.06}}};
    };
    const auto bell = [](int note, double beats) {
        return Tone{.frequency = noteHz(note), .seconds = beats * kBeat + 0.5, .level = 0.11,
                    .envelope = {.attack = 0.01, .release = 0.3, .decay = 0.7},
                    .partials = {{1.0, 1.0}, {2.0, 0.25, 0.3}, {3.0, 0.12, 0.15}, {4.0, 0.05, 0.08}},
                    .vibratoHz = 5.0, .vibratoDepth = 0.003};
    };
    const std::vector<float> shaker = eng::synth::render(
        Noise{.seconds = 0.06, .level = 0.05, .envelope = {.attack = 0.002, .release = 0.02, .decay = 0.015},
              .highpassHz = 5000, .seed = 5},
        kMusicRate);

    for (std::size_t b = 0; b < kBars.size(); ++b) {
        const Chord& c = kBars[b];
        const double at = static_cast<double>(b) * kBar;
        for (std::size_t i = 0; i < c.pad.size(); ++i) track.mix(cache.get('p', c.pad[i], pad(c.pad[i])), at, padPan[i]);
        for (int half = 0; half < 2; ++half) track.mix(cache.get('b', c.bass, bass(c.bass)), at + half * 2 * kBeat);
        for (std::size_t e = 0; e < arpPattern.size(); ++e) {
            const int note = c.arp[static_cast<std::size_t>(arpPattern[e])];
            track.mix(cache.get('a', note, pluck(note)), at + static_cast<double>(e) * kBeat / 2, e % 2 ? 0.45 : -0.45);
        }
        // The shaker varies a little in loudness so it does not sound machine-made.
        for (int beat = 0; beat < 4; ++beat)
            track.mix(shaker, at + (beat + 0.5) * kBeat, 0.2, beat % 2 ? 1.0f : 0.7f);
    }
    for (const MelodyNote& m : kMelody)
        track.mix(cache.get('m', m.note + 12, bell(m.note + 12, m.beats)), m.bar * kBar + m.beat * kBeat);
    return track.finish("music", 0.7f);
}

// --- effects ----------------------------------------------------------------

SoundClips::Clip makeClick() {
    Track t(kEffectRate, 0.06);
    t.add(Tone{.frequency = 1800, .endFrequency = 1200, .seconds = 0.05, .level = 0.8,
               .envelope = {.attack = 0.001, .release = 0.01, .decay = 0.012},
               .partials = {{1.0, 1.0}, {2.7, 0.3}}});
    t.add(Noise{.seconds = 0.012, .level = 0.3, .envelope = {.attack = 0.0005, .release = 0.005}, .highpassHz = 3000});
    return t.finish("click", 0.7f);
}

SoundClips::Clip makeBowPull() {
    Track t(kEffectRate, 0.7);
    // The limbs creak as they bend: a rough, rising tone with a fast wobble...
    t.add(Tone{.frequency = 140, .endFrequency = 190, .seconds = 0.7, .level = 0.3,
               .envelope = {.attack = 0.15, .release = 0.15},
               .partials = {{1.0, 1.0}, {2.0, 0.6}, {3.0, 0.45}, {4.0, 0.3}, {5.0, 0.2}},
               .vibratoHz = 18, .vibratoDepth = 0.02});
    // ...over the rub of the string and the fletching along the rest.
    t.add(Noise{.seconds = 0.7, .level = 0.25, .envelope = {.attack = 0.2, .release = 0.2},
                .lowpassHz = 1500, .endLowpassHz = 3000, .flutterHz = 25, .flutterDepth = 0.6, .seed = 11});
    return t.finish("bow_pull", 0.6f);
}

SoundClips::Clip makeBowShot() {
    Track t(kEffectRate, 0.45);
    t.add(Tone{.frequency = 220, .endFrequency = 160, .seconds = 0.45, .level = 0.7,
               .envelope = {.attack = 0.002, .release = 0.05, .decay = 0.12},
               .partials = {{1.0, 1.0}, {2.0, 0.5, 0.1}, {3.0, 0.3, 0.06}, {4.0, 0.2, 0.04}}});
    t.add(Noise{.seconds = 0.35, .level = 0.5, .envelope = {.attack = 0.02, .release = 0.05, .decay = 0.1},
                .lowpassHz = 3000, .endLowpassHz = 600, .seed = 23});
    return t.finish("bow_shot", 0.85f);
}

SoundClips::Clip makeArrowHit() {
    Track t(kEffectRate, 0.25);
    t.add(Tone{.frequency = 160, .endFrequency = 60, .seconds = 0.22, .level = 0.8,
               .envelope = {.attack = 0.001, .release = 0.03, .decay = 0.05}});
    t.add(Noise{.seconds = 0.06, .level = 0.6, .envelope = {.attack = 0.0005, .release = 0.01, .decay = 0.015},
                .lowpassHz = 2500, .seed = 37});
    t.add(Tone{.frequency = 620, .seconds = 0.08, .level = 0.2, .envelope = {.attack = 0.0005, .release = 0.01, .decay = 0.02}});
    return t.finish("arrow_hit", 0.85f);
}

SoundClips::Clip makeIceHit() {
    Track t(kEffectRate, 0.7);
    // Inharmonic, bright partials ring like struck glass.
    const std::array<std::pair<double, double>, 4> modes{{{2350, 0.25}, {3520, 0.18}, {4790, 0.12}, {6100, 0.08}}};
    double level = 0.5;
    for (const auto& [hz, decay] : modes) {
        t.add(Tone{.frequency = hz, .seconds = 0.7, .level = level,
                   .envelope = {.attack = 0.001, .release = 0.1, .decay = decay}});
        level *= 0.75;
    }
    t.add(Noise{.seconds = 0.12, .level = 0.5, .envelope = {.attack = 0.0005, .release = 0.02, .decay = 0.03},
                .highpassHz = 4000, .seed = 41});
    return t.finish("ice_hit", 0.75f);
}

SoundClips::Clip makeExplosion() {
    Track t(kEffectRate, 1.6);
    t.add(Noise{.seconds = 1.6, .level = 1.0, .envelope = {.attack = 0.005, .release = 0.3, .decay = 0.35},
                .lowpassHz = 2500, .endLowpassHz = 180, .flutterHz = 12, .flutterDepth = 0.3, .seed = 53});
    t.add(Tone{.frequency = 90, .endFrequency = 35, .seconds = 1.0, .level = 0.7,
               .envelope = {.attack = 0.005, .release = 0.2, .decay = 0.3}});
    t.add(Noise{.seconds = 0.05, .level = 0.6, .envelope = {.attack = 0.0005, .release = 0.01, .decay = 0.01}, .seed = 59});
    return t.finish("explosion", 0.95f);
}

SoundClips::Clip makeThunder() {
    Track t(kEffectRate, 2.8);
    t.add(Noise{.seconds = 0.25, .level = 0.8, .envelope = {.attack = 0.001, .release = 0.05, .decay = 0.06},
                .highpassHz = 800, .seed = 61});
    t.add(Noise{.seconds = 2.8, .level = 1.0, .envelope = {.attack = 0.08, .release = 0.6, .decay = 1.0},
                .lowpassHz = 400, .endLowpassHz = 120, .flutterHz = 6, .flutterDepth = 0.8, .seed = 67});
    t.add(Tone{.frequency = 55, .endFrequency = 40, .seconds = 2.0, .level = 0.4,
               .envelope = {.attack = 0.05, .release = 0.4, .decay = 0.8}});
    return t.finish("thunder", 0.95f);
}

SoundClips::Clip makeCoins() {
    Track t(kEffectRate, 0.65);
    const std::vector<Partial> bell{{1.0, 1.0}, {2.76, 0.4, 0.08}, {5.4, 0.2, 0.04}};
    const std::array<std::pair<int, double>, 3> dings{{{83, 0.0}, {88, 0.08}, {95, 0.17}}};  // B5, E6, B6
    double level = 0.6;
    for (const auto& [note, at] : dings) {
        t.add(Tone{.frequency = noteHz(note), .seconds = 0.45, .level = level,
                   .envelope = {.attack = 0.001, .release = 0.08, .decay = 0.18}, .partials = bell},
              at);
        level *= 0.7;
    }
    return t.finish("coins", 0.7f);
}

}  // namespace

SoundClips synthesiseSoundClips() {
    using eng::AudioClip;
    return SoundClips{.music = AudioClip::deferred("music", makeMusic),
                      .click = AudioClip::deferred("click", makeClick),
                      .bowPull = AudioClip::deferred("bow_pull", makeBowPull),
                      .bowShot = AudioClip::deferred("bow_shot", makeBowShot),
                      .arrowHit = AudioClip::deferred("arrow_hit", makeArrowHit),
                      .iceHit = AudioClip::deferred("ice_hit", makeIceHit),
                      .explosion = AudioClip::deferred("explosion", makeExplosion),
                      .thunder = AudioClip::deferred("thunder", makeThunder),
                      .coins = AudioClip::deferred("coins", makeCoins)};
}

void renderSoundClips() {
    const SoundClips& c = soundClips();
    for (const auto& clip : {c.music, c.click, c.bowPull, c.bowShot, c.arrowHit, c.iceHit, c.explosion, c.thunder,
                             c.coins})
        if (clip) clip->render();
}

const SoundClips& soundClips() {
    static const SoundClips clips = synthesiseSoundClips();
    return clips;
}

}  // namespace game
