// The "Game" scene through the real binary: bowhold --headless --scene Game --script.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "support/RunBinary.h"

using testsupport::runBowhold;

// Plays day 1 through a script that never taps, so nothing defends the tower and the battle must
// be lost. The two waits bracket the end: no game over after 30 seconds, game over by 90. Failed
// script expectations reach the test through the exit code, with the error file as the
// explanation.
TEST(GameSceneScript, ADayWithNoOneShootingStartsAtOnceAndIsLostWithTheTower) {
    const std::string dir = ::testing::TempDir() + "bowhold_game_scene_script";
    // The folder name is fixed, so a profile left by an interrupted run would otherwise be reused
    // and the battle would not start from a fresh one.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::string script = dir + "/lose.txt";
    // A fresh profile owns no traps, so day 1 (three grunts) starts without the trap panel.
    std::ofstream(script) << "frames 1\n"
                             "expect-active GamePlayScreen\n"
                             "expect-inactive BeforeGameScreen\n"
                             "expect-text tLeftEnemy 3\n"
                             "wait 30\n"
                             "expect-inactive GameOverScreen\n"
                             "wait 60\n"
                             "expect-active GameOverScreen/loseBtn\n"
                             "expect-text tGOTitle TRY AGAIN\n"
                             "expect-inactive Tower\n"
                             "expect-active TowerPS\n";
    const std::string errFile = dir + "/err.txt";
    const auto r = runBowhold("--headless --data-dir '" + dir + "' --scene Game --script '" + script + "'", errFile);
    std::ifstream errIn(errFile);
    const std::string err((std::istreambuf_iterator<char>(errIn)), std::istreambuf_iterator<char>());
    EXPECT_EQ(r.exitCode, 0) << r.out << err;
    EXPECT_TRUE(std::filesystem::exists(dir + "/prefs.db")) << "the battle plays on the profile of --data-dir";
    std::filesystem::remove_all(dir);
}
