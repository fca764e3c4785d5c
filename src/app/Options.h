#pragma once
// The command line: what the user asked for, parsed and checked.
#include <cstdint>
#include <optional>
#include <string>

namespace app {

enum class Command { Play, Script, Autoplay, Balance, ProfileShow, ProfileReset, Screenshot, Bench };

struct Options {
    Command command = Command::Play;
    // Common options.
    std::string dataDir;          // empty: the platform's preference folder
    std::uint64_t seed = 1;
    bool seedGiven = false;
    int width = 1280, height = 720;
    bool sizeGiven = false;
    float fixedDt = 1.0f / 60.0f;  // seconds per headless frame
    std::string logLevel = "info";
    std::string scene;             // start scene instead of the start-up scene
    bool headless = false;
    bool killCam = true;           // window play: the slow-motion camera on the last kill
    std::string ads;               // "fill", "nofill" or "offline"; empty: fill, and the platform's reachability
    // Command arguments.
    std::string scriptFile;
    int level = 0;
    int challenge = -1;  // autoplay: the challenge to play; -1 for a day level
    bool json = false;
    std::string skill = "perfect";  // autoplay: perfect, good or casual
    bool campaign = false;          // autoplay: the whole game through the menu
    int battles = 0;                // autoplay --campaign: battles to play (0: until the last day is won)
    int seeds = 5;                  // balance: battles per day and per challenge
    std::string outDir = "balance";  // balance: the folder of the tables and the chart
    int jobs = 0;                   // balance: worker processes (0: one a processor)
    // bench: only the scenario of this name (empty: all of them).
    std::string scenario;
    // bench: frames measured per battle scenario.
    int benchFrames = 1200;
    // bench: a CSV file of every battle frame's times and events (empty: none).
    std::string seriesFile;
    std::string screenshotsDir;
    std::string outFile;
    // screenshot: game time before the picture; long enough for a battle to be
    // under way (its first enemy comes 2 s after the start).
    float settleSeconds = 8.0f;
};

// Parses argv. Returns the options, or an exit code when parsing ended the run
// (0 after --help or --version, 2 after a usage error, with the message printed).
struct ParseResult {
    std::optional<Options> options;
    int exitCode = 0;
};
[[nodiscard]] ParseResult parseCommandLine(int argc, char** argv);

}  // namespace app
