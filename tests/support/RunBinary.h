#pragma once
// Runs the bowhold binary of this build with arguments and collects its output
// and exit code, for end-to-end tests of the command line.
#include <array>
#include <cstdio>
#include <string>
#include <sys/wait.h>

namespace testsupport {

struct RunResult {
    int exitCode = -1;
    std::string out;  // standard output
};

// `args` is appended to the binary's path as shell words; tests pass fixed,
// quoted arguments only. Standard error goes to `errFile` (or is dropped).
inline RunResult runShell(const std::string& cmd) {
    RunResult r;
    FILE* pipe = popen(cmd.c_str(), "r");
    if (!pipe) return r;
    std::array<char, 4096> buf{};
    std::size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), pipe)) > 0) r.out.append(buf.data(), n);
    int status = pclose(pipe);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

inline RunResult runBowhold(const std::string& args, const std::string& errFile = "/dev/null") {
    return runShell(std::string("'") + BOWHOLD_BINARY + "' " + args + " 2>'" + errFile + "'");
}

// As runBowhold, with every file the run writes held to `blocks` 512-byte blocks,
// as on a device that fills up (writes past it fail; the signal for them is
// ignored). Standard error joins `out`, since no file for it could grow.
inline RunResult runBowholdOnAFullDevice(const std::string& args, int blocks) {
    return runShell("sh -c \"trap '' XFSZ; ulimit -f " + std::to_string(blocks) + "; exec '" + BOWHOLD_BINARY +
                    "' " + args + " 2>&1\"");
}

}  // namespace testsupport
