#pragma once
// LivePlayer: which scene's copy of the player record is the live one.
//
// Each scene's director (the menu, a day-level battle, a challenge) reads the
// profile into a record of its own when it wakes. Everything else that works on
// "the player" (the store rows, the sound switch, the archer) asks here instead
// of knowing which directors exist. A director publishes a lookup when it wakes
// and withdraws it when it goes; the lookup holds a Ref to its director, so a
// record of a destroyed scene is never handed out.
#include <functional>

#include "game/profile/SavedRecords.h"

namespace game {

// The live player record, or nullptr when no director has published one (a
// bare test scene, the splash). Valid for the current frame only: look it up
// again after a wait.
[[nodiscard]] PlayerData* livePlayer();

// Publishes `lookup` as the live record's source under `owner`, replacing what
// was there (the newest scene wins).
void publishLivePlayer(const void* owner, std::function<PlayerData*()> lookup);

// Withdraws the lookup published by `owner`; nothing when another owner's is live.
void withdrawLivePlayer(const void* owner);

}  // namespace game
