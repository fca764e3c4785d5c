// Test entry point: the runtime log is quiet unless BOWHOLD_TEST_LOG names a level.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/core/Log.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    const char* level = std::getenv("BOWHOLD_TEST_LOG");
    (void)eng::log::setLevel(level ? level : "off");
    return RUN_ALL_TESTS();
}
