#pragma once
// The game's sounds, made in code at start-up (no sound files ship).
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

// Makes every clip. Deterministic; called once by soundClips().
[[nodiscard]] SoundClips synthesiseSoundClips();
// The run's clips, made on first use (registerContent() asks early, at start-up).
[[nodiscard]] const SoundClips& soundClips();

}  // namespace game
