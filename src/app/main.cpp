// bowhold: the game's entry point. Parses the command line and runs one command.
#include <SDL.h>

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>

#include "app/BattleBench.h"
#include "app/Bench.h"
#include "app/Options.h"
#include "app/Play.h"
#include "app/Screenshot.h"
#include "engine/runtime/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Screen.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/runtime/Offscreen.h"
#include "engine/runtime/ScriptRunner.h"
#include "engine/platform/sdl/SdlSystemShell.h"
#include "engine/platform/sdl/Window.h"
#include "engine/render/TestScenes.h"
#include "game/ads/AdSettings.h"
#include "game/autoplay/Autoplay.h"
#include "game/autoplay/Balance.h"
#include "game/autoplay/Campaign.h"
#include "game/content/Content.h"
#include "game/design/Design.h"
#include "game/profile/ProfileCommands.h"

namespace {

// The profile commands only read and write the store; everything else runs the game.
bool runsTheGame(app::Command c) { return c != app::Command::ProfileShow && c != app::Command::ProfileReset; }

// Why no window can open here, or empty when a video device is available.
std::string whyNoDisplay(const app::Options& o) {
    if (o.headless) return "--headless was given";
    if (!eng::videoAvailable()) return std::string("no video device: ") + SDL_GetError();
    // With no display SDL falls back to drawing offscreen: fine for
    // screenshots, but a window nobody can see is no way to play.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver && (std::string(driver) == "offscreen" || std::string(driver) == "dummy"))
        return std::string("only the '") + driver + "' video driver, which shows nothing";
    return {};
}

// The store the game of a command plays on. A script plays on the profile of
// --data-dir (else the player's own, as the game would); pictures and benchmarks
// play battles too, so without --data-dir they use a store of their own in memory
// and never spend the player's arrows. False when the chosen store cannot open.
bool useStoreFor(const app::Options& o) {
    const bool throwaway = o.dataDir.empty() && (o.command == app::Command::Screenshot || o.command == app::Command::Bench);
    std::string why = "no room for a store in memory";
    auto store = throwaway ? eng::PreferenceStore::openInMemory()
                           : eng::PreferenceStore::open(eng::PreferenceStore::defaultPath(o.dataDir), &why);
    if (!store) {
        std::cerr << "bowhold: the profile store cannot be opened: " << why << "\n";
        return false;
    }
    (void)eng::PreferenceStore::setCurrent(std::move(store));
    return true;
}

int play(const app::Options& o) {
    // The player asked for this folder: playing on another profile instead
    // would quietly spend and save somebody else's progress.
    if (!o.dataDir.empty() && !useStoreFor(o)) return 1;
    const auto withoutDisplay = [&](const std::string& why) {
        return game::runWithoutDisplay(o.dataDir, why, std::cout, std::cerr);
    };
    const std::string why = whyNoDisplay(o);
    if (!why.empty()) return withoutDisplay(why);
    return app::playInWindow(o, withoutDisplay);
}

std::string sceneList() {
    std::string out;
    for (const auto& n : eng::SceneManager::sceneNames()) out += (out.empty() ? "" : ", ") + n;
    return out;
}

// bowhold --headless --script FILE: the real scenes, no window, fixed frames.
// The content is registered and the design loaded by then.
int runScript(const app::Options& o) {
    eng::Screen::width = o.width;
    eng::Screen::height = o.height;
    // Opened at the script's first `screenshot`: a script without pictures needs
    // no GL context. Declared before the engine, so the scene goes while it lives.
    std::unique_ptr<eng::OffscreenView> view;
    eng::Engine engine({.seed = o.seed});
    if (eng::SceneManager::sceneNames().empty()) {
        std::cerr << "bowhold: this build registers no scenes yet, so there is nothing to run a script against\n";
        return 1;
    }
    const std::string start = o.scene.empty() ? eng::SceneManager::startScene() : o.scene;
    if (start.empty()) {
        std::cerr << "bowhold: no start-up scene is set; pass --scene NAME (one of: " << sceneList() << ")\n";
        return 2;
    }
    if (!eng::SceneManager::hasScene(start)) {
        std::cerr << "bowhold: no scene named '" << start << "' (scenes: " << sceneList() << ")\n";
        return 2;
    }
    (void)eng::SceneManager::loadNow(start);
    eng::ScriptConfig config;
    config.frameSeconds = o.fixedDt;
    config.hooks.screenshot = [&](const std::string& file) -> std::string {
        if (!view) view = eng::OffscreenView::open({o.width, o.height});
        if (!view) return "no GLES 3 context could be opened for the picture (see the log)";
        view->render(engine.scene());
        if (!eng::savePng(view->readPixels(), file)) return "cannot write " + file;
        return {};
    };
    config.hooks.profile = [&o](std::ostream& out) {
        return game::runProfileShow(o.dataDir, out, std::cerr) == 0 ? std::string()
                                                                    : std::string("the profile store cannot be opened");
    };
    eng::ScriptRunner runner(engine, config, std::cout, std::cerr);
    const int code = static_cast<int>(runner.runFile(o.scriptFile));
    // A script that played through writes that were not kept has not shown what it meant to.
    if (!game::reportFailedWrites(std::cerr)) return code == 0 ? 1 : code;
    return code;
}

int autoplay(const app::Options& o) {
    const game::Skill skill = game::parseSkill(o.skill).value_or(game::Skill::Perfect);
    if (o.campaign) {
        game::CampaignOptions c;
        c.skill = skill;
        c.battles = o.battles;
        c.seed = o.seed;
        c.dataDir = o.dataDir;
        c.json = o.json;
        c.frameSeconds = o.fixedDt;
        c.width = o.width;
        c.height = o.height;
        return game::runCampaign(c, std::cout, std::cerr);
    }
    game::AutoplayOptions a;
    a.level = o.level;
    a.challenge = o.challenge;
    a.seed = o.seed;
    a.dataDir = o.dataDir;
    a.json = o.json;
    a.skill = skill;
    a.screenshotsDir = o.screenshotsDir;
    a.frameSeconds = o.fixedDt;
    a.width = o.width;
    a.height = o.height;
    return game::runAutoplay(a, std::cout, std::cerr);
}

int balance(const app::Options& o) {
    // Hundreds of battles: their diagnostic lines would bury the progress line.
    if (o.logLevel == "info") (void)eng::log::setLevel("warn");
    game::BalanceOptions b;
    b.skill = game::parseSkill(o.skill).value_or(game::Skill::Casual);
    b.seeds = o.seeds;
    b.seed = o.seed;
    b.outDir = o.outDir;
    b.workers = o.jobs;
    b.frameSeconds = o.fixedDt;
    return game::runBalance(b, std::cout, std::cerr);
}

// Without a GPU, Mesa's llvmpipe starts a rasterising thread per processor of
// the machine when GL starts, whatever the process may use. The one picture of
// `screenshot` gets three: on one to four processors here three drew it at
// least as soon as every other count tried (none, 1, 2, 4, 5), most of them
// 10-30 % slower for the same CPU time. The pictures a script or the bot
// takes, often in runs side by side, are drawn on the main thread. Set before
// any GL context exists; the user's own LP_NUM_THREADS wins.
void chooseDrawThreads(app::Command c) {
    if (c == app::Command::Screenshot) (void)setenv("LP_NUM_THREADS", "3", /*overwrite=*/0);
    if (c == app::Command::Script || c == app::Command::Autoplay)
        (void)setenv("LP_NUM_THREADS", "0", /*overwrite=*/0);
}

}  // namespace

int main(int argc, char** argv) {
    eng::setSystemBackend(eng::sdlSystemShell());
    auto parsed = app::parseCommandLine(argc, argv);
    if (!parsed.options) return parsed.exitCode;
    const app::Options& o = *parsed.options;
    chooseDrawThreads(o.command);
    eng::log::init();
    (void)eng::log::setLevel(o.logLevel);
    eng::registerRenderTestScenes();

    if (runsTheGame(o.command)) {
        game::registerContent();
        game::applyAdsOption(o.ads);
        std::string error;
        if (!game::Design::load(game::Design::defaultDir(), &error)) {
            std::cerr << "bowhold: " << error << "\n";
            return 1;
        }
        // What names a scene or a day is checked against what this build holds.
        if (!o.scene.empty() && !eng::SceneManager::hasScene(o.scene)) {
            std::cerr << "bowhold: no scene named '" << o.scene << "' (scenes: " << sceneList() << ")\n";
            return 2;
        }
        const auto days = game::Design::get().levels.size();
        if (o.command == app::Command::Autoplay && static_cast<std::size_t>(o.level) >= days) {
            std::cerr << "bowhold autoplay: no day level " << o.level << " (days 0 to " << days - 1 << ")\n";
            return 2;
        }
    }

    switch (o.command) {
        case app::Command::Play: return play(o);
        case app::Command::Script: return useStoreFor(o) ? runScript(o) : 1;
        case app::Command::Autoplay: return autoplay(o);
        case app::Command::Balance: return balance(o);
        case app::Command::ProfileShow: return game::runProfileShow(o.dataDir, std::cout, std::cerr);
        case app::Command::ProfileReset: return game::runProfileReset(o.dataDir, std::cout, std::cerr);
        case app::Command::Screenshot: return useStoreFor(o) ? app::runScreenshot(o) : 1;
        case app::Command::Bench: {
            if (!useStoreFor(o)) return 1;
            // The drawn scenarios need a GLES context; the battle's run headless whatever happens to those.
            if (!o.scenario.empty() && !app::isBenchScenario(o.scenario)) {
                std::cerr << "bowhold bench: no scenario named '" << o.scenario << "'\n";
                return 2;
            }
            std::ofstream series;
            if (!o.seriesFile.empty()) {
                series.open(o.seriesFile);
                if (!series) {
                    std::cerr << "bowhold bench: cannot write the series file '" << o.seriesFile << "'\n";
                    return 2;
                }
            }
            const int drawn = app::runBench(o);
            app::runBattleBench(o.json, std::cout, o.scenario, o.benchFrames, series.is_open() ? &series : nullptr);
            return drawn;
        }
    }
    return 0;
}
