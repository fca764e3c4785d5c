#pragma once
// `bowhold autoplay --campaign`: the bot plays the whole game as a player
// would, from the start-up scene of a profile, by taps and drags alone.
//
// In the menu it looks at the screen that shows and taps what a player would:
// it closes an advertisement or the news panel; while the marker on the
// missions button shows it claims the mission and trophy rewards; it plays the
// next challenge not won yet once it has opened the day at that challenge's
// share of the campaign (two tries each); it unlocks a hero it can afford;
// then PLAY, the newest open day (scrolling the day grid to it), and on the
// weapon screen a better bow when the coins allow, the normal arrows up to the
// bow's capacity, a few special arrows of each kind, traps from what is left
// over its savings for the next bow or hero, and START. Every purchase keeps
// two refills of normal arrows in hand. In a battle the battle bot (Autoplay.h) plays at
// the chosen skill, laying the traps it holds before the fight; on the results
// it closes what pops up and goes home. A lost day is chosen again, since it
// stays the newest open day. Each battle prints one line: the battle's summary
// (battleLine) with the battle's number in the run and what was bought and
// claimed in the menu before it.
//
// A watchdog ends the run when nothing moves on: no battle starts or ends for
// `stallSeconds` of game time. It says in which scene and on which screen the
// bot stood and what it tapped last, and the run exits non-zero.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>

#include "game/autoplay/Autoplay.h"

namespace game {

struct CampaignOptions {
    Skill skill = Skill::Perfect;
    // Battles to play; 0 plays until the last day is won, or three tries a day at most.
    int battles = 0;
    // With battles above 0: still stop at the last day's win.
    bool untilLastDay = false;
    std::uint64_t seed = 1;
    std::filesystem::path dataDir;  // empty: the platform's preference folder
    bool json = false;
    bool progress = true;  // a progress bar on the error stream
    float frameSeconds = 1.0f / 60.0f;
    int width = 1280, height = 720;
    // Game seconds without a battle starting or ending before the watchdog bites.
    float stallSeconds = 600.0f;
    // Called as each battle starts (the profile as the menu left it) and as it ends.
    std::function<void(const BattleReport& started)> onBattleStart;
    std::function<void(const BattleReport& ended)> onBattleEnd;
};

// What the menu's part of the bot bought and claimed between two battles.
struct MenuPurchases {
    int arrows = 0;         // normal arrows
    int specialArrows = 0;  // any other kind
    int traps = 0;
    int refillAll = 0;      // taps on REFILL ALL that paid
    std::vector<int> bows;    // bow ids bought
    std::vector<int> heroes;  // heroes unlocked
    int missions = 0;       // mission rewards claimed
    int achievements = 0;   // achievement rewards claimed
};

// Plays the campaign on the store of `options.dataDir`; the lines go to `out`,
// the progress bar and any stall to `err`. 0 when the battles were played,
// 1 when the store cannot open, 3 when the watchdog stopped the run.
int runCampaign(const CampaignOptions& options, std::ostream& out, std::ostream& err);

// The same on the current store (the caller has set it).
int playCampaign(const CampaignOptions& options, std::ostream& out, std::ostream& err);

}  // namespace game
