#pragma once
// The game's sounds, made in code (no sound files ship): each on its first
// play, or all at once by renderSoundClips().
#include <memory>

#include "engine/audio/AudioClip.h"

namespace game {

struct SoundClips {
    using Clip = std::shared_ptr<const eng::AudioClip>;
    Clip music;      // the background loop, stereo, seamless when looped
    Clip click;      // button press
    Clip bowPull;    // the string being drawn
    Clip bowShot;    // the string let go and the arrow leaving
    Clip arrowHit;   // an arrow striking a body or wood
    Clip iceHit;     // a frozen enemy struck, or ice shattering
    Clip explosion;  // the explosive arrow and the bomb trap
    Clip thunder;    // the lightning strike
    Clip coins;      // coins counted into the purse
};

// Every clip, deferred: its samples are synthesised when first asked for.
// Deterministic; called once by soundClips().
[[nodiscard]] SoundClips synthesiseSoundClips();
// The run's clips.
[[nodiscard]] const SoundClips& soundClips();
// Synthesises every clip now: the window does before its first frame, so that
// no first play stalls a frame. Runs without sound never pay for them.
void renderSoundClips();

}  // namespace game
