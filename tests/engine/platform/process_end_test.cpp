// Ending a process at once: what it printed and logged still arrives, its exit
// code is the one given, and no destructor runs (in builds without sanitizers,
// where it returns instead and the process ends as usual).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

#if defined(__unix__) && !defined(__EMSCRIPTEN__)
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "engine/core/Log.h"
#include "engine/platform/ProcessEnd.h"

#if defined(__unix__) && !defined(__EMSCRIPTEN__)
namespace {

struct SaysTeardown {
    ~SaysTeardown() { std::fputs("teardown\n", stdout); }
};

struct Ended {
    int code = -1;
    std::string out;
};

// Runs the ending in a child whose standard output and error are one pipe.
Ended endInAChild() {
    int fds[2];
    if (pipe(fds) != 0) return {};
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        dup2(fds[1], 1);
        dup2(fds[1], 2);
        static SaysTeardown onExit;
        (void)onExit;
        // Nothing flushed by hand: unflushed C and C++ streams and a log line.
        std::cout << "picture written ";
        std::fputs("and checked ", stdout);
        eng::log::init();
        (void)eng::log::setLevel("info");
        eng::log::info("logged before the end");
        eng::endProcessNow(3);
        std::exit(4);  // only where endProcessNow returned
    }
    close(fds[1]);
    Ended e;
    char buf[512];
    for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) e.out.append(buf, static_cast<std::size_t>(n));
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    e.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return e;
}

}  // namespace

TEST(EndProcessNow, KeepsWhatWasPrintedAndTheCodeAndSkipsTheTeardown) {
    const Ended e = endInAChild();
    EXPECT_NE(e.out.find("picture written and checked"), std::string::npos) << e.out;
    EXPECT_NE(e.out.find("logged before the end"), std::string::npos) << e.out;
    if (eng::endsProcessAtOnce()) {
        EXPECT_EQ(e.code, 3);
        EXPECT_EQ(e.out.find("teardown"), std::string::npos) << "no destructor runs: " << e.out;
    } else {
        EXPECT_EQ(e.code, 4) << "a sanitizer build returns and ends as usual";
        EXPECT_NE(e.out.find("teardown"), std::string::npos) << e.out;
    }
}
#endif
