// The command line's contract: help and version succeed, misuse exits with 2.
#include <gtest/gtest.h>

#include "support/RunBinary.h"

using testsupport::runBowhold;

TEST(CommandLine, VersionAndHelpSucceed) {
    auto v = runBowhold("--version");
    EXPECT_EQ(v.exitCode, 0);
    EXPECT_NE(v.out.find("bowhold"), std::string::npos);
    auto h = runBowhold("--help");
    EXPECT_EQ(h.exitCode, 0);
    for (const char* word : {"autoplay", "profile", "screenshot", "bench", "--data-dir", "--seed"})
        EXPECT_NE(h.out.find(word), std::string::npos) << word << " missing from --help";
}

TEST(CommandLine, MisuseExitsWithTwo) {
    const char* cases[] = {
        "--no-such-option",
        "--size 12x",
        "--size 100000x100",
        "--seed minus-one",
        "--fixed-dt 0",
        "--fixed-dt 5",
        "--log-level chatty",
        "profile",
        "profile frobnicate",
        "screenshot --out x.png",
        "screenshot --scene Game --out x.png --settle -1",
        "autoplay --level -3",
    };
    for (const char* args : cases) EXPECT_EQ(runBowhold(args).exitCode, 2) << "bowhold " << args;
}
