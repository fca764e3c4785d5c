#pragma once
// The design records of the run, loaded once at start and then shared read-only
// by every scene (the battle, the challenge and the menu all read them here).
//
//   if (!game::Design::load(game::Design::defaultDir(), &error)) { report error; stop; }
//   const game::LevelData& day = game::Design::get().levels[level];
//
// Main thread only, like all game code.
#include <filesystem>
#include <string>

#include "game/design/DesignLoader.h"

namespace game {

class Design {
public:
    // The design directory: design/ in the asset folder (eng::assetFolder(),
    // which $BOWHOLD_ASSET_DIR overrides).
    [[nodiscard]] static std::filesystem::path defaultDir();

    // Reads and checks every design file in `dir` (the templates they name must be
    // registered first). On success the records become what get() returns. On
    // failure the records published before stay, the one-line reason (see
    // DesignLoader.h) is stored in *error if given, and false is returned.
    [[nodiscard]] static bool load(const std::filesystem::path& dir, std::string* error = nullptr);

    // Publishes records built in code, unchecked: for tests that need a particular
    // table. Like load, it ends the life of references taken from get() before.
    static void install(DesignData data);

    // True once a load succeeded or records were installed.
    [[nodiscard]] static bool loaded();

    // The published records. Calling it before a successful load is a fault of the
    // caller: it is logged and the program aborts (the readers index without checks).
    [[nodiscard]] static const DesignData& get();

    // Drops the published records; loaded() is false afterwards (tests).
    static void reset();
};

}  // namespace game
