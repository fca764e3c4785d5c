#pragma once
// The battle's performance scenarios of `bowhold bench`, headless: whole engine
// frames of 1/60 s timed after a warm-up, reported as median, 90th and 99th
// percentile and slowest frame, beside the work the frames did.
//
//   aim              a day-level battle frame while the player draws the bow up
//                    and down, so the line sometimes runs its full length
//   prediction-line  the prediction line alone among 200 colliders, in open air
//                    for some frames and ending on a crate or the ground for the rest
//   swarm N A        N walking enemies of the real templates, spread over the
//                    field, and A real arrows kept in flight at their heads,
//                    chests and legs; the prediction line every frame (in open
//                    air, on an enemy or on the ground) and an explosion every
//                    2 s of game time that kills (and respawns) the enemies in
//                    its range. Any N >= 1 and A >= 0: "swarm 400 2000".
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace eng {
class Engine;
}

namespace app {

// What the measured frames of a scenario did, so that a reader can check that
// two programs (or two builds) did the same work.
struct BattleWork {
    // Where the arrows stuck: an enemy's body part, the ground, anything else
    // (a fallen body, a crate).
    long hitsHead = 0, hitsChest = 0, hitsLegs = 0, hitsGround = 0, hitsOther = 0;
    long misses = 0;      // arrows that left the field without striking anything
    long relaunches = 0;  // arrows sent off again after a hit or a miss
    // The prediction line: one sphere query per point.
    long lines = 0, lineQueries = 0, linesFull = 0, linesOnGround = 0, linesOnCollider = 0;
    int lineShortest = 0, lineLongest = 0;
    long deaths = 0, respawns = 0, explosions = 0;
    long particlesSum = 0;  // live particles summed over the frames
    int particlesMost = 0;

    [[nodiscard]] long hits() const { return hitsHead + hitsChest + hitsLegs + hitsGround + hitsOther; }
    // A line of `points` points drawn this frame, ending on the ground or on a
    // collider when it is shorter than the full line.
    void addLine(int points, bool onGround);
};

struct BattleScenario {
    std::string name;
    std::string description;
    // Builds the scenario into the fresh engine and runs its warm-up frames. The
    // scenario counts its work into the given record, which outlives the engine;
    // it may set `observe`, run after every measured frame outside its time.
    std::function<void(eng::Engine&, BattleWork&, std::function<void()>& observe)> setUp;
};

// One measured frame: its times and what the scenario set going in it.
struct BattleFrame {
    double wallMs = 0.0, cpuMs = 0.0;
    long explosions = 0, deaths = 0, respawns = 0;
};

struct BattleBenchResult {
    std::string name;
    int frames = 0;
    double medianMs = 0.0;
    double p90Ms = 0.0;
    double p99Ms = 0.0;
    double maxMs = 0.0;
    // The same frames timed by this thread's processor time, which other
    // processes on a busy machine do not inflate.
    double cpuMedianMs = 0.0;
    double cpuP99Ms = 0.0;
    BattleWork work;  // of the measured frames only
    std::vector<BattleFrame> series;  // every measured frame, in order
};

// The named scenarios, in the order they run.
[[nodiscard]] const std::vector<BattleScenario>& battleScenarios();
// The scenario of that name: a listed one, or "swarm N A" for any N >= 1 and
// A >= 0 (within sane bounds); nullopt for anything else.
[[nodiscard]] std::optional<BattleScenario> findBattleScenario(const std::string& name);

// Frames measured per scenario, after its warm-up.
inline constexpr int kBattleBenchFrames = 1200;

// Runs one scenario in a fresh engine with an in-memory profile store.
[[nodiscard]] BattleBenchResult runBattleScenario(const BattleScenario& scenario, int frames = kBattleBenchFrames);

// Runs every listed scenario (or only the one named `only`, when not empty) and
// prints one line each (one JSON object per line with `json`): the frame times,
// the work counters, and the machine's core count and load. With `series`, every
// measured frame goes there too, one CSV row each (writeBattleSeries).
void runBattleBench(bool json, std::ostream& out, const std::string& only = {}, int frames = kBattleBenchFrames,
                    std::ostream* series = nullptr);
// The rows of a scenario's frames under the header line `scenario,frame,wall_ms,
// cpu_ms,explosions,deaths,respawns` (written when `header` is set).
void writeBattleSeries(const BattleBenchResult& r, std::ostream& out, bool header);

}  // namespace app
