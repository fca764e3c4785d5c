#pragma once
// Reading the design files: one JSON file per record kind in the design
// directory (assets/design), parsed and checked as a whole.
//
//   xp.json            one XpLevels object
//   levels.json        array of LevelData, indexed by day level from 0
//   arrows.json        array of ArrowData, the six arrow kinds in id order
//   bows.json          array of BowData in id order (one to six)
//   traps.json         array of TrapsData, the three trap kinds in id order
//   challenges.json    array of ChallengeData in id order
//   achievements.json  array of AchiementData, in list order
//
// Members are the record's field names; enumerations are written by value name
// ("Explosion", "HeadShot"), colours as [red, green, blue, alpha] in 0..1, object
// templates and sprites by name. Every field is required and no other member is
// accepted, except that an achievement names its Arrow only when it is an arrow
// achievement and its killType only when it is a KillType achievement. `//` and
// `/* */` comments are allowed.
//
// Besides the form of each field, the loader checks what the game's readers
// index by without looking: ids equal to their record's position and in range,
// six arrow kinds and three trap kinds, unlock levels rising in file order and
// within the experience table, a table from 0 that rises strictly, levels and
// challenges that send one enemy at least, challenges that give one arrow at
// least, hero achievements that name their hero, templates of the kind the
// field names (an enemy is an "enemy" template, a challenge's arrow an "arrow"
// one: eng::ObjectTemplate::kind). Bounds no real game comes near keep what
// the readers build small and their sums within 32 bits: at most 10,000
// enemies sent by a level or challenge, prices and rewards up to 1,000,000
// coins, capacities and a challenge's arrows up to 1,000, 10,000 levels, and
// 4 MB a file.
//
// A fault is reported as one line that names the file, the record (numbered
// from 0 by its position in the file) and the field:
//   .../levels.json: level 12, field "LevelEnemies[3].EnemyCount": must be 0 or more, found -1
//
// The object templates named by the records must be registered
// (eng::TemplateRegistry) before the files are read.
#include <filesystem>
#include <string>
#include <vector>

#include "game/design/DesignRecords.h"

namespace game {

// Every design record of the game.
struct DesignData {
    std::vector<LevelData> levels;  // at least one; the menu offers one day per record
    std::vector<ArrowData> arrows;  // six, arrows[i].ArrowID == i, MaxLevel non-decreasing
    std::vector<BowData> bows;      // one to six, bows[i].BowID == i, MaxLevel non-decreasing
    std::vector<TrapsData> traps;   // three, traps[i].TrapID == i, MaxLevel non-decreasing
    std::vector<ChallengeData> challenges;  // challenges[i].ChallengeID == i
    XpLevels xp;                    // XpPoints from 0, strictly increasing, two entries or more
    std::vector<AchiementData> achievements;
};

struct DesignLoadResult {
    DesignData data;    // the records; empty unless ok()
    std::string error;  // empty on success; else one line naming the file, the record and the field

    [[nodiscard]] bool ok() const { return error.empty(); }
};

// Reads and checks every design file in `dir`; stops at the first fault. Never throws.
[[nodiscard]] DesignLoadResult loadDesign(const std::filesystem::path& dir);

}  // namespace game
