#pragma once
// The battle's performance scenarios of `bowhold bench`, headless: whole engine
// frames of 1/60 s timed after a warm-up, reported as median and 99th
// percentile.
//
//   aim              a day-level battle frame while the player holds a draw
//   prediction-line  the prediction line alone among 200 colliders
//   swarm N A        N walking enemies of the real templates and A real arrows
//                    kept in flight, the prediction line every frame and an
//                    explosion every 2 s of game time that kills (and
//                    respawns) the enemies in its range
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace eng {
class Engine;
}

namespace app {

struct BattleScenario {
    std::string name;
    std::string description;
    // Builds the scenario into the fresh engine and runs its warm-up frames.
    std::function<void(eng::Engine&)> setUp;
};

struct BattleBenchResult {
    std::string name;
    int frames = 0;
    double medianMs = 0.0;
    double p99Ms = 0.0;
};

// Every battle scenario, in the order they run.
[[nodiscard]] const std::vector<BattleScenario>& battleScenarios();

// Frames measured per scenario, after its warm-up.
inline constexpr int kBattleBenchFrames = 1200;

// Runs one scenario in a fresh engine with an in-memory profile store.
[[nodiscard]] BattleBenchResult runBattleScenario(const BattleScenario& scenario, int frames = kBattleBenchFrames);

// Runs every battle scenario (or only the one named `only`, when not empty) and
// prints one line each (one JSON object per line with `json`): median and p99
// frame time and the machine's core count.
void runBattleBench(bool json, std::ostream& out, const std::string& only = {});

}  // namespace app
