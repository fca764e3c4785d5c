#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/core/AssetFolder.h"

namespace {

namespace fs = std::filesystem;

// Sets BOWHOLD_ASSET_DIR for one test and puts back what was there.
struct AssetDirEnv {
    std::string before;
    bool had = false;
    explicit AssetDirEnv(const char* value) {
        if (const char* v = std::getenv("BOWHOLD_ASSET_DIR")) {
            had = true;
            before = v;
        }
        if (value)
            ::setenv("BOWHOLD_ASSET_DIR", value, 1);
        else
            ::unsetenv("BOWHOLD_ASSET_DIR");
    }
    ~AssetDirEnv() {
        if (had)
            ::setenv("BOWHOLD_ASSET_DIR", before.c_str(), 1);
        else
            ::unsetenv("BOWHOLD_ASSET_DIR");
    }
};

TEST(AssetFolder, TheVariableWinsAndAnEmptyOneIsUnset) {
    {
        AssetDirEnv env("/nowhere/assets");
        EXPECT_EQ(eng::assetFolder(), fs::path("/nowhere/assets"));  // taken as it is, found or not
    }
    for (const char* value : {static_cast<const char*>(nullptr), ""}) {
        AssetDirEnv env(value);
        // The test program lies in the build tree, whose assets/ leads to the checkout's.
        const fs::path found = eng::assetFolder();
        EXPECT_EQ(found.filename(), "assets") << found;
        EXPECT_TRUE(fs::is_regular_file(found / "design" / "levels.json")) << found;
        EXPECT_EQ(fs::canonical(found.parent_path()), fs::canonical(fs::read_symlink("/proc/self/exe").parent_path()));
    }
}

}  // namespace
