// Test entry point: the runtime log is quiet unless BOWHOLD_TEST_LOG names a level.
//
// Mesa's software renderer draws on the test's own thread and keeps no shader
// cache: its worker threads (one per core, and the cache writer) gain nothing
// for the few small pictures the tests draw, and the leak check at the end of
// the run has to stop every live thread, which has crashed the checker itself
// under load. The caller's own settings win.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/core/Log.h"
#include "engine/platform/sdl/SdlSystemShell.h"

int main(int argc, char** argv) {
    (void)setenv("LP_NUM_THREADS", "0", /*overwrite=*/0);
    (void)setenv("MESA_SHADER_CACHE_DISABLE", "true", /*overwrite=*/0);
    eng::setSystemBackend(eng::sdlSystemShell());
    ::testing::InitGoogleTest(&argc, argv);
    const char* level = std::getenv("BOWHOLD_TEST_LOG");
    (void)eng::log::setLevel(level ? level : "off");
    return RUN_ALL_TESTS();
}
