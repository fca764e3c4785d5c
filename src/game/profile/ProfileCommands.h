#pragma once
// What `bowhold profile show | reset` and a start without a display do, apart
// from the command line itself. Each run* function opens the store in `dataDir`
// (the preference folder when empty), makes it the current store, writes what it
// did to `out` (problems to `err`) and returns the process exit code.
#include <filesystem>
#include <ostream>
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

// profileDump() as lines of key, a tab and the value. Control characters inside a
// value (only text kept from outside the game can hold them) are written escaped
// (\n, \t, \r, \xNN), so each key stays on one line.
void printProfile(std::ostream& out);

// Whether every write to the current store so far was kept; if not, says on
// `err` what the last failed one met. Commands exit non-zero after a false.
[[nodiscard]] bool reportFailedWrites(std::ostream& err);

// `bowhold profile show`: prints the profile; 0, or 1 when no store can be
// opened or the defaults of a missing record could not be stored.
int runProfileShow(const std::filesystem::path& dataDir, std::ostream& out, std::ostream& err);
// `bowhold profile reset`: erases every key of the store and says so; 0, or 1 on failure.
int runProfileReset(const std::filesystem::path& dataDir, std::ostream& out, std::ostream& err);
// `bowhold` where no window can open (`why` says what is missing): explains that
// the game's window needs a display and prints the profile; 0, or 1 without a store.
int runWithoutDisplay(const std::filesystem::path& dataDir, const std::string& why, std::ostream& out,
                      std::ostream& err);

}  // namespace game
