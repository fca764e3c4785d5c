#pragma once
// The player's sound switch, as the scene's director holds the profile.
namespace game {

// True when the profile read by the battle director (or, in the "Challenge"
// scene, the challenge director) has sound on; false with neither.
[[nodiscard]] bool playerSoundOn();

}  // namespace game
