// bowhold: the game's entry point. Parses the command line and runs one command.
#include <SDL.h>

#include <iostream>
#include <string>

#include "app/Options.h"
#include "engine/core/Log.h"
#include "engine/platform/Window.h"
#include "game/content/Content.h"
#include "game/design/Design.h"
#include "game/profile/ProfileCommands.h"

namespace {

// The profile commands only read and write the store; everything else runs the game.
bool runsTheGame(app::Command c) { return c != app::Command::ProfileShow && c != app::Command::ProfileReset; }

int notBuiltYet(const char* what) {
    std::cerr << "bowhold: " << what << " is not part of this build yet\n";
    return 1;
}

// Why no window can open here, or empty when a video device is available.
std::string whyNoDisplay(const app::Options& o) {
    if (o.headless) return "--headless was given";
    if (!eng::videoAvailable()) return std::string("no video device: ") + SDL_GetError();
    return {};
}

int play(const app::Options& o) {
    const std::string why = whyNoDisplay(o);
    if (!why.empty()) return game::runWithoutDisplay(o.dataDir, why, std::cout, std::cerr);
    return notBuiltYet("the window");
}

}  // namespace

int main(int argc, char** argv) {
    auto parsed = app::parseCommandLine(argc, argv);
    if (!parsed.options) return parsed.exitCode;
    const app::Options& o = *parsed.options;
    eng::log::init();
    (void)eng::log::setLevel(o.logLevel);

    if (runsTheGame(o.command)) {
        game::registerContent();
        std::string error;
        if (!game::Design::load(game::Design::defaultDir(), &error)) {
            std::cerr << "bowhold: " << error << "\n";
            return 1;
        }
    }

    switch (o.command) {
        case app::Command::Play: return play(o);
        case app::Command::Script: return notBuiltYet("the script runner");
        case app::Command::Autoplay: return notBuiltYet("autoplay");
        case app::Command::ProfileShow: return game::runProfileShow(o.dataDir, std::cout, std::cerr);
        case app::Command::ProfileReset: return game::runProfileReset(o.dataDir, std::cout, std::cerr);
        case app::Command::Screenshot: return notBuiltYet("screenshot");
        case app::Command::Bench: return notBuiltYet("bench");
    }
    return 0;
}
