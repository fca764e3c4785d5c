// How many threads the software GL driver gets for one picture, and how many
// processors this process may use.
#include <gtest/gtest.h>

#if defined(__linux__)
#include <sched.h>
#endif

#include "engine/platform/Workers.h"
#include "engine/runtime/Offscreen.h"

// From three processors on, the answer is min(processors - 1, 4): 4 gives 3, while 6 and 256 both
// give 4. Two processors would leave a single thread, and get 0 instead.
TEST(SoftwareDrawThreads, NoneOnFewProcessorsElseOneLessThanThemUpToFour) {
    const struct {
        int processors;
        int threads;
    } cases[] = {{0, 0}, {1, 0}, {2, 0}, {3, 2}, {4, 3}, {5, 4}, {6, 4}, {15, 4}, {256, 4}};
    for (const auto& c : cases) EXPECT_EQ(eng::softwareDrawThreads(c.processors), c.threads) << c.processors;
}

TEST(ProcessorsForThisProcess, CountsTheAffinityMaskNotTheMachine) {
    const int all = eng::processorsForThisProcess();
    EXPECT_GE(all, 1);
    EXPECT_LE(all, eng::workersAvailable());
#if defined(__linux__)
    cpu_set_t before;
    ASSERT_EQ(sched_getaffinity(0, sizeof before, &before), 0);
    // The search starts from the saved mask because the process may already be barred from
    // processor 0.
    int first = 0;
    while (!CPU_ISSET(first, &before)) ++first;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(first, &one);
    ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
    const int pinned = eng::processorsForThisProcess();
    // The old mask goes back before the result is checked, so later tests are not left on one
    // processor.
    ASSERT_EQ(sched_setaffinity(0, sizeof before, &before), 0);
    EXPECT_EQ(pinned, 1) << "a process pinned to one processor may use one";
#endif
}
