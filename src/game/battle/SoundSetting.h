#pragma once
// The player's sound switch, as the scene's director holds the profile.
namespace game {

// True when the live player record (see LivePlayer.h) has sound on; false
// when no scene has published one.
[[nodiscard]] bool playerSoundOn();

}  // namespace game
