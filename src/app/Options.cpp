/*
 * Turns the command line into an Options record, or into an exit code when the run should end
 * there. The options are declared first, each bound to a field of the record, so parsing fills it
 * directly and the validators refuse bad text before it is stored. After a successful parse the
 * size text is split into its two sides, the command is chosen from the subcommand that was given,
 * and the rules that depend on that command are applied.
 */
#include "app/Options.h"

#include <CLI/CLI.hpp>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "engine/core/Log.h"

namespace app {

namespace {

// "WxH" with both sides from 64 to 8192 pixels.
std::string checkSize(const std::string& text, int& w, int& h) {
    // The fourth conversion exists only to catch trailing text: "1280x720" converts three items
    // and passes, while "1280x720p" converts four and is refused.
    int a = 0, b = 0;
    char x = 0, extra = 0;
    if (std::sscanf(text.c_str(), "%d%c%d%c", &a, &x, &b, &extra) != 3 || (x != 'x' && x != 'X'))
        return "expected WIDTHxHEIGHT, for example 1280x720, got '" + text + "'";
    if (a < 64 || b < 64 || a > 8192 || b > 8192) return "each side must be 64 to 8192 pixels, got '" + text + "'";
    // The outputs are written only after both checks, so a refused text leaves the caller's values
    // as they were.
    w = a;
    h = b;
    return {};
}

// A finite number of seconds within [min, max]; CLI::Range lets NaN through
// (every comparison with it is false).
CLI::Validator finiteSeconds(float min, float max) {
    return CLI::Validator(
        [min, max](std::string& text) -> std::string {
            char* end = nullptr;
            const double value = std::strtod(text.c_str(), &end);
            // strtod stops at the first character it cannot use, so "5s" leaves end on the "s" and
            // is refused. Empty text needs its own test because end then already points at the
            // terminator. The words "nan" and "inf" do parse, and isfinite turns them away.
            if (text.empty() || *end != '\0' || !std::isfinite(value))
                return "expected a number of seconds, got '" + text + "'";
            if (value < min || value > max)
                return "must be from " + CLI::detail::to_string(min) + " to " + CLI::detail::to_string(max) +
                       " seconds, got '" + text + "'";
            return {};
        },
        "SECONDS in [" + CLI::detail::to_string(min) + ", " + CLI::detail::to_string(max) + "]");
}

// Decimal digits only: a minus sign would wrap round into a huge unsigned seed.
std::string checkSeed(const std::string& text) {
    // Only the characters are tested here, not whether the number fits in 64 bits.
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos)
        return "expected a whole number from 0, got '" + text + "'";
    return {};
}

}  // namespace

ParseResult parseCommandLine(int argc, char** argv) {
    CLI::App cli{"Bowhold: an archery tower-defence game. With no command it opens the game in a window.",
                 "bowhold"};
    cli.set_version_flag("--version", std::string("bowhold ") + BOWHOLD_VERSION);
    // At most one command is accepted; with none the record keeps Command::Play unless a script
    // was named.
    cli.require_subcommand(0, 1);
    // Lets a common option follow the command's name, as in "bowhold bench --seed 3": what a
    // subcommand does not know is handed up to its parent. The nested profile commands need it at
    // both levels to reach the top.
    cli.fallthrough();

    Options o;
    std::string size;
    cli.add_option("--data-dir", o.dataDir, "Folder of the saved profile (prefs.db); created if missing")
        ->check([](const std::string& dir) { return dir.empty() ? std::string("must name a folder") : std::string(); });
    // The default seed is 1, so the value alone cannot tell "--seed 1" from no seed at all;
    // seedGiven records the difference.
    cli.add_option("--seed", o.seed, "Seed of the random generator; the same seed and input replay a battle")
        ->check(checkSeed)
        ->each([&](const std::string&) { o.seedGiven = true; });
    // The check only judges the text, and its two numbers are thrown away. The sides are stored
    // after the parse, once the whole command line has been accepted.
    cli.add_option("--size", size, "Window, screenshot or headless screen size as WIDTHxHEIGHT")
        ->check([&](const std::string& s) {
            int w, h;
            return checkSize(s, w, h);
        });
    cli.add_option("--fixed-dt", o.fixedDt, "Seconds of game time per headless frame")
        ->check(finiteSeconds(0.001f, 0.1f));
    cli.add_option("--log-level", o.logLevel, "Log level: trace, debug, info, warn, error, off")
        ->check(CLI::IsMember({"trace", "debug", "info", "warn", "error", "critical", "off"}));
    cli.add_option("--scene", o.scene, "Start in this scene instead of the start-up scene");
    cli.add_flag("--headless", o.headless,
                 "Run without a window: with --script, run it; alone, print the saved profile");
    cli.add_option("--ads", o.ads,
                   "How the local ad service answers: fill (ads load), nofill (loads fail), offline (no network); "
                   "given, it also answers the menu's network test (default: fill, the device's network)")
        ->check(CLI::IsMember({"fill", "nofill", "offline"}));
    // The braces hold the value the flag stores when it appears, so giving it sets killCam to
    // false, and leaving it out keeps the default of true.
    cli.add_flag("--no-kill-cam{false}", o.killCam, "Window play: no slow-motion camera on the last kill of a day");
    cli.add_option("--script", o.scriptFile, "Run a script of input and checks against the real scenes")
        ->check(CLI::ExistingFile);

    auto* autoplay = cli.add_subcommand(
        "autoplay", "A bot plays one day level or one challenge through the real input, or the whole campaign through the menu");
    auto* level = autoplay->add_option("--level", o.level, "Day level, from 0")->check(CLI::NonNegativeNumber);
    auto* challenge = autoplay->add_option("--challenge", o.challenge, "Play this challenge (from 0) instead of a day level")
        ->check(CLI::NonNegativeNumber)
        ->excludes(level);
    auto* campaign = autoplay->add_flag("--campaign", o.campaign,
                                        "Play the whole game from the start-up scene through the menu, by taps "
                                        "alone: one line per battle, a progress bar on standard error, a summary")
                         ->excludes(level)
                         ->excludes(challenge);
    // The smallest accepted value is 1, so the default 0 stays free to mean that no number was
    // given. Without --campaign the option is a usage error.
    autoplay->add_option("--battles", o.battles, "With --campaign: battles to play (default: until the last day is won)")
        ->check(CLI::Range(1, 100000))
        ->needs(campaign);
    autoplay->add_flag("--json", o.json, "Print one JSON object on one line");
    autoplay->add_option("--skill", o.skill,
                         "How well the bot plays: perfect (default), good (lands about two arrows in three) or "
                         "casual (about one in three)")
        ->check(CLI::IsMember({"perfect", "good", "casual"}));
    autoplay->add_option("--screenshots", o.screenshotsDir, "Save a picture every 5 s of game time, and the last frame, into this folder");

    auto* balance = cli.add_subcommand(
        "balance", "The bot plays every day and challenge from profiles placed along a campaign and writes the tables "
                   "(days.csv, challenges.csv) and a chart (balance.svg)");
    // Writes the same field as autoplay's --skill. Only one of the two commands can be given, so
    // they cannot overwrite each other, but the field's default suits autoplay and balance
    // replaces it after the parse.
    balance->add_option("--skill", o.skill, "How well the bot plays: perfect, good or casual (default casual)")
        ->check(CLI::IsMember({"perfect", "good", "casual"}));
    balance->add_option("--seeds", o.seeds, "Battles per day and per challenge, seeds 1 to N (default 5)")
        ->check(CLI::Range(1, 1000));
    balance->add_option("--out", o.outDir, "Folder for the tables and the chart (default ./balance)");
    balance->add_option("--jobs", o.jobs, "Worker processes (default: one a processor)")->check(CLI::Range(1, 256));

    auto* profile = cli.add_subcommand("profile", "Show or erase the saved profile");
    profile->require_subcommand(1, 1);
    profile->fallthrough();
    auto* show = profile->add_subcommand("show", "Print each stored key, a tab and its value");
    auto* reset = profile->add_subcommand("reset", "Erase every stored key");
    show->fallthrough();
    reset->fallthrough();

    auto* shot = cli.add_subcommand("screenshot", "Render a scene offscreen into a PNG file");
    shot->add_option("--out", o.outFile, "The PNG file to write")->required();
    shot->add_option("--settle", o.settleSeconds, "Seconds of game time the scene runs before the picture (default 8)")
        ->check(finiteSeconds(0.0f, 120.0f));

    auto* bench = cli.add_subcommand("bench", "Run the performance scenarios");
    bench->add_flag("--json", o.json, "One JSON object per scenario");
    bench->add_option("--scenario", o.scenario,
                      "Run only the scenario of this name (e.g. \"swarm 200 1000\"; \"swarm N A\" for any N and A)");
    bench->add_option("--frames", o.benchFrames, "Frames measured per battle scenario (default 1200)")
        ->check(CLI::Range(1, 100000));
    bench->add_option("--series", o.seriesFile,
                      "Write each battle frame's wall and processor ms, explosions, deaths and respawns to this CSV file");
    for (auto* sub : {autoplay, balance, shot, bench}) sub->fallthrough();

    // Requests for help or the version arrive as exceptions that derive from ParseError, so they
    // must be caught before it; otherwise they would be reported as usage errors with code 2. For
    // them cli.exit prints the text and returns 0.
    try {
        cli.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return {std::nullopt, cli.exit(e)};
    } catch (const CLI::CallForAllHelp& e) {
        return {std::nullopt, cli.exit(e)};
    } catch (const CLI::CallForVersion& e) {
        return {std::nullopt, cli.exit(e)};
    } catch (const CLI::ParseError& e) {
        std::cerr << "bowhold: " << e.what() << "\nRun 'bowhold --help' for the commands and options.\n";
        return {std::nullopt, 2};
    }

    // The text has already passed the same check during the parse, so the result can be ignored.
    if (!size.empty()) {
        (void)checkSize(size, o.width, o.height);
        o.sizeGiven = true;
    }
    // The profile commands are told apart by their nested subcommand, since profile itself is
    // parsed for both. The script comes last, so a command given together with --script wins over
    // it.
    if (autoplay->parsed())
        o.command = Command::Autoplay;
    else if (balance->parsed())
        o.command = Command::Balance;
    else if (show->parsed())
        o.command = Command::ProfileShow;
    else if (reset->parsed())
        o.command = Command::ProfileReset;
    else if (shot->parsed())
        o.command = Command::Screenshot;
    else if (bench->parsed())
        o.command = Command::Bench;
    else if (!o.scriptFile.empty())
        o.command = Command::Script;
    // The scene is a common option that other commands may leave out, so it cannot be marked as
    // required at its declaration and is demanded here, with the same exit code as other usage
    // errors.
    if (o.command == Command::Screenshot && o.scene.empty()) {
        std::cerr << "bowhold: screenshot needs --scene NAME\n";
        return {std::nullopt, 2};
    }
    // The count tells a skill the user typed from the field's default: "balance --skill perfect"
    // stays perfect, while plain "balance" becomes casual.
    if (o.command == Command::Balance && balance->count("--skill") == 0) o.skill = "casual";
    return {o, 0};
}

}  // namespace app
