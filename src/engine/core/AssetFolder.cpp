#include "engine/core/AssetFolder.h"

#include <cstdlib>
#include <system_error>

namespace eng {

namespace {

// The running executable's folder; empty where the system does not say
// (then the candidates below are taken from the working folder).
std::filesystem::path executableFolder() {
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path() : exe.parent_path();
}

}  // namespace

std::filesystem::path assetFolder() {
    if (const char* dir = std::getenv("BOWHOLD_ASSET_DIR"); dir && *dir) return dir;
    const std::filesystem::path exe = executableFolder();
    const std::filesystem::path beside = exe / "assets";
    for (const std::filesystem::path& candidate : {beside, exe / ".." / "share" / "bowhold" / "assets"}) {
        std::error_code ec;
        if (std::filesystem::is_directory(candidate, ec)) return candidate.lexically_normal();
    }
    return beside;
}

}  // namespace eng
