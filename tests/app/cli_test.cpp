// The command line's contract: help and version succeed, misuse exits with 2.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/RunBinary.h"
#include "support/TempStore.h"

using testsupport::runBowhold;

// Runs the binary with good and bad arguments and checks the exit code, and where the code alone
// says too little, the text as well. Misuse must give 2, while work that was asked for properly
// but failed gives 1. Cases inside a loop use EXPECT, so one failure does not hide the rest.
TEST(CommandLine, VersionAndHelpSucceed) {
    auto v = runBowhold("--version");
    EXPECT_EQ(v.exitCode, 0);
    EXPECT_NE(v.out.find("bowhold"), std::string::npos);
    auto h = runBowhold("--help");
    EXPECT_EQ(h.exitCode, 0);
    for (const char* word : {"autoplay", "profile", "screenshot", "bench", "--data-dir", "--seed", "--ads"})
        EXPECT_NE(h.out.find(word), std::string::npos) << word << " missing from --help";
}

TEST(CommandLine, MisuseExitsWithTwo) {
    // Several entries look alike but fail for different reasons: minus-one is no number at all, -1
    // is a number out of range. NaN needs its own cases because it compares false with both
    // bounds, so a plain below-or-above test would let it through.
    const char* cases[] = {
        "--no-such-option",
        "--size 12x",
        "--size 100000x100",
        "--seed minus-one",
        "--fixed-dt 0",
        "--fixed-dt 5",
        "--log-level chatty",
        "--ads maybe",
        "autoplay --ads",
        "profile",
        "profile frobnicate",
        "screenshot --out x.png",
        "screenshot --scene Game --out x.png --settle -1",
        "autoplay --level -3",
        // Not a number, a number that wraps, a day or a scene that does not exist, no folder.
        "--fixed-dt nan",
        "autoplay --json --fixed-dt nan",
        "autoplay --fixed-dt inf",
        "screenshot --scene Game --out x.png --settle nan",
        "--seed -1",
        "autoplay --seed -1",
        "autoplay --level 999",
        "--scene NoSuchScene",
        "--headless --scene NoSuchScene",
        "--data-dir ''",
        "profile show --data-dir ''",
        // The bot's skills and the campaign's and balance's own options.
        "autoplay --skill expert",
        "autoplay --battles 3",
        "autoplay --campaign --level 2",
        "autoplay --campaign --challenge 0",
        "autoplay --campaign --battles 0",
        "balance --seeds 0",
        "balance --skill expert",
    };
    for (const char* args : cases) EXPECT_EQ(runBowhold(args).exitCode, 2) << "bowhold " << args;
}

// Exit code 2 is shared by all misuse, so the message is what shows that the right check refused
// the input.
TEST(CommandLine, ANumberThatIsNotOneIsRefusedWithAMessage) {
    testsupport::TempDir dir;
    const std::string errors = (dir.path() / "errors").string();
    EXPECT_EQ(runBowhold("autoplay --json --fixed-dt nan", errors).exitCode, 2);
    EXPECT_NE(testsupport::readFile(errors).find("expected a number of seconds, got 'nan'"), std::string::npos)
        << testsupport::readFile(errors);
    // 999 is a well-formed number; it is refused because no such day exists.
    EXPECT_EQ(runBowhold("autoplay --level 999", errors).exitCode, 2);
    EXPECT_NE(testsupport::readFile(errors).find("no day level 999"), std::string::npos) << testsupport::readFile(errors);
}

TEST(CommandLine, AScreenshotThatCannotBeWrittenWholeLeavesNoFile) {
    testsupport::TempDir dir;
    const auto out = dir.path() / "shot.png";
    // Files may grow to 512 bytes only: the picture is cut short, as on a full device.
    const auto run = testsupport::runBowholdOnAFullDevice(
        "--log-level off screenshot --scene Game --size 320x240 --settle 0 --out '" + out.string() + "'", 1);
    const std::string& said = run.out;
    EXPECT_EQ(run.exitCode, 1) << said;
    EXPECT_NE(said.find("cannot write"), std::string::npos) << said;
    // Looking at the whole folder, not just shot.png, also catches a partial picture left under
    // another name.
    EXPECT_TRUE(std::filesystem::is_empty(dir.path())) << "no PNG, whole or partial";
}
