#pragma once
// What `bowhold profile show | reset` does, apart from the command line itself.
#include <string>
#include <utility>
#include <vector>

namespace game {

// Every stored (key, value) of the current store: "player_data", "setting_key",
// "challenge_key", "mission_key", "achiement_key", "AdsTime", "ratenow" in that
// order (those present), then every other key in byte order. Integers are shown
// in decimal. Reads the player, challenge, mission and achievement records first,
// as the game's start does, so a fresh store lists their defaults.
[[nodiscard]] std::vector<std::pair<std::string, std::string>> profileDump();

// Erases the whole store (PlayerConfig::DeleteAllData); true when it is empty.
bool profileReset();

}  // namespace game
