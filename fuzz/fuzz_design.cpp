// The design loader: the shipped files with one of them replaced by the input
// load or are refused with one line, never a crash. The first byte picks the file.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "engine/core/ObjectTemplate.h"
#include "game/content/TemplateNames.h"
#include "game/design/DesignLoader.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kFiles[] = {"xp.json",   "levels.json",     "arrows.json",      "bows.json",
                                  "traps.json", "challenges.json", "achievements.json"};

// A copy of the shipped design files in a folder of this process.
const fs::path& workDir() {
    static const fs::path dir = [] {
        const fs::path d = fs::temp_directory_path() / ("bowhold-fuzz-design-" + std::to_string(::getpid()));
        fs::create_directories(d);
        for (const char* name : kFiles)
            fs::copy_file(fs::path(BOWHOLD_DESIGN_DIR) / name, d / name, fs::copy_options::overwrite_existing);
        // The names the records use, with their kinds; what they build is not looked at here.
        for (std::string_view name : game::templates::kEnemies)
            eng::TemplateRegistry::add({.name = std::string(name), .build = {}, .kind = game::kEnemyTemplateKind});
        for (std::string_view name : game::templates::kArrows)
            eng::TemplateRegistry::add({.name = std::string(name), .build = {}, .kind = game::kArrowTemplateKind});
        return d;
    }();
    return dir;
}

void write(const fs::path& file, const char* bytes, std::size_t size) {
    std::ofstream(file, std::ios::binary | std::ios::trunc).write(bytes, static_cast<std::streamsize>(size));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const fs::path& dir = workDir();
    const char* name = kFiles[data[0] % std::size(kFiles)];
    const fs::path file = dir / name;
    write(file, reinterpret_cast<const char*>(data) + 1, size - 1);
    const game::DesignLoadResult r = game::loadDesign(dir);
    if (!r.ok() && r.error.find('\n') != std::string::npos) std::abort();  // one line, always
    fs::copy_file(fs::path(BOWHOLD_DESIGN_DIR) / name, file, fs::copy_options::overwrite_existing);
    return 0;
}
