#pragma once
// `bowhold balance`: how the campaign plays, measured by the bot.
//
// First the bot plays a campaign at the chosen skill from a new profile
// (autoplay --campaign, on a store in memory) and keeps the profile as it
// stood when each day was first started: what a player who got there holds.
// A day the campaign never reached is placed with the last profile kept, its
// day opened. Then every day is played `seeds` times from its placed
// profile, each a first try, and every challenge `seeds` times from the
// profile of the day at the same share of the campaign. The battles run in
// worker processes (eng::runInWorkers), with a progress line on the error
// stream.
//
// Written to the output folder: days.csv (per day: enemies, kinds, first-try
// win rate, arrows per kill, game seconds, tower health left, coins and
// experience per battle), challenges.csv (per challenge: enemies, arrows
// allowed, win rate, game seconds) and balance.svg (win rate and battle length by day).
// The same tables are printed.
#include <cstdint>
#include <filesystem>
#include <ostream>

#include "game/autoplay/Autoplay.h"

namespace game {

struct BalanceOptions {
    Skill skill = Skill::Casual;
    int seeds = 5;
    std::uint64_t seed = 1;  // the placing campaign's seed; the battles use seeds 1..seeds
    std::filesystem::path outDir = "balance";
    int workers = 0;  // 0: one a processor
    float frameSeconds = 1.0f / 60.0f;
    bool progress = true;
};

// 0 when the tables were written; 1 when the folder cannot be written or nothing could be played.
int runBalance(const BalanceOptions& options, std::ostream& out, std::ostream& err);

}  // namespace game
