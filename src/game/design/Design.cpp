/*
 * Keeps one optional set of design records for the whole program. Both load and install replace
 * it, reset empties it, and get hands out a reference straight into it, so one of the first two
 * must come before get.
 */
#include "game/design/Design.h"

#include <optional>

#include "engine/core/AssetFolder.h"
#include "engine/core/Log.h"

namespace game {

namespace {
// Built on the first call, so static initialisers elsewhere can use it; empty means nothing is
// published.
std::optional<DesignData>& published() {
    static std::optional<DesignData> data;
    return data;
}
}  // namespace

std::filesystem::path Design::defaultDir() {
    return eng::assetFolder() / "design";
}

bool Design::load(const std::filesystem::path& dir, std::string* error) {
    DesignLoadResult loaded = loadDesign(dir);
    if (!loaded.ok()) {
        // The caller reports it (the start prints it and stops); logging it too
        // would show the same line twice on the terminal.
        eng::log::debug("design data: {}", loaded.error);
        // Moved only after the log line has read it, since a moved-from string has unspecified
        // content.
        if (error) *error = std::move(loaded.error);
        return false;
    }
    published() = std::move(loaded.data);
    eng::log::debug("design data: {} levels, {} challenges, {} achievements from {}",
                    published()->levels.size(), published()->challenges.size(),
                    published()->achievements.size(), dir.string());
    return true;
}

void Design::install(DesignData data) { published() = std::move(data); }

bool Design::loaded() { return published().has_value(); }

const DesignData& Design::get() {
    if (!published()) {
        eng::log::error("design data: Design::get() was called before Design::load() succeeded");
        std::abort();
    }
    return *published();
}

void Design::reset() { published().reset(); }

}  // namespace game
