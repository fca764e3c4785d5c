// Test entry point: the runtime log is quiet unless BOWHOLD_TEST_LOG names a level.
//
// Mesa's software renderer draws on the test's own thread and keeps no shader
// cache: its worker threads (one per core, and the cache writer) gain nothing
// for the few small pictures the tests draw. The caller's own settings win.
//
// The leak checker stops the process at exit with a tracer thread of its own;
// in a process that has loaded Mesa's driver (and the LLVM it compiles shaders
// with) that tracer crashes now and then under load, after the test passed,
// failing the run with nothing of ours wrong. Those few processes (the tests
// that draw real pictures) skip the leak check; every other test keeps it, and
// address and undefined-behaviour checks stay on everywhere.
#include <gtest/gtest.h>
#include <link.h>

#include <cstdlib>
#include <cstring>

#include "engine/core/Log.h"
#include "engine/platform/sdl/SdlSystemShell.h"

namespace {

int noteGlDriver(dl_phdr_info* info, size_t, void* found) {
    const char* name = info->dlpi_name;
    if (name && (std::strstr(name, "_dri.so") || std::strstr(name, "libgallium") || std::strstr(name, "libLLVM")))
        *static_cast<bool*>(found) = true;
    return 0;
}

}  // namespace

// Asked by the leak checker just before it runs at exit.
extern "C" int __lsan_is_turned_off() {
    bool found = false;
    (void)dl_iterate_phdr(noteGlDriver, &found);
    return found ? 1 : 0;
}

int main(int argc, char** argv) {
    (void)setenv("LP_NUM_THREADS", "0", /*overwrite=*/0);
    (void)setenv("MESA_SHADER_CACHE_DISABLE", "true", /*overwrite=*/0);
    eng::setSystemBackend(eng::sdlSystemShell());
    ::testing::InitGoogleTest(&argc, argv);
    const char* level = std::getenv("BOWHOLD_TEST_LOG");
    (void)eng::log::setLevel(level ? level : "off");
    return RUN_ALL_TESTS();
}
