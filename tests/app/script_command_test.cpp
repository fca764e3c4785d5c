// bowhold --headless --script: the command's own failures are clear.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/platform/PreferenceStore.h"
#include "support/RunBinary.h"
#include "support/TempStore.h"

using testsupport::runBowhold;

TEST(ScriptCommand, SaysWhatIsMissingInsteadOfPretendingToRun) {
    const std::string script = ::testing::TempDir() + "bowhold_script_command.txt";
    std::ofstream(script) << "frames 1\n";
    const std::string errFile = script + ".err";
    const auto r = runBowhold("--headless --script '" + script + "'", errFile);
    std::ifstream errIn(errFile);
    const std::string err((std::istreambuf_iterator<char>(errIn)), std::istreambuf_iterator<char>());
    // Until the game registers its scenes there is nothing to run against, and until
    // it sets its start-up scene a run without --scene has nowhere to start; once
    // both exist, this one-line script must pass.
    if (err.find("registers no scenes") != std::string::npos)
        EXPECT_EQ(r.exitCode, 1);
    else if (err.find("no start-up scene is set") != std::string::npos)
        EXPECT_EQ(r.exitCode, 2);
    else
        EXPECT_EQ(r.exitCode, 0) << err;
    std::remove(script.c_str());
    std::remove(errFile.c_str());
}

TEST(ScriptCommand, AScriptWhoseWritesWereNotKeptExitsNonZero) {
    testsupport::TempDir dir;
    const std::string data = (dir.path() / "data").string();
    ASSERT_EQ(runBowhold("profile show --data-dir '" + data + "'").exitCode, 0);  // every record stored
    const std::string script = (dir.path() / "pause.txt").string();
    std::ofstream(script) << "frames 5\ntap GamePlayScreen/BtnPause\nexpect-active PauseScreen\n";
    // Held open here, the store keeps its -shm, so the run reads it; no write grows a file.
    auto held = eng::PreferenceStore::open(eng::PreferenceStore::defaultPath(data));
    ASSERT_TRUE(held);
    const auto r = testsupport::runBowholdOnAFullDevice(
        "--headless --scene Game --script '" + script + "' --data-dir '" + data + "'", 0);
    EXPECT_EQ(r.exitCode, 1) << r.out;
    EXPECT_NE(r.out.find("the saved profile could not be written"), std::string::npos) << r.out;
}

// The shipped binary takes a script's pictures with the offscreen renderer.
TEST(ScriptCommand, AScreenshotWritesThePictureOfTheRunningScene) {
    const std::string base = ::testing::TempDir() + "bowhold_script_screenshot";
    const std::string script = base + ".txt", picture = base + ".png", errFile = base + ".err";
    std::remove(picture.c_str());
    std::ofstream(script) << "frames 10\nscreenshot \"" << picture << "\"\n";
    const std::string data = base + "_data";
    std::filesystem::create_directories(data);
    const auto r = runBowhold("--headless --scene Game --size 320x180 --data-dir '" + data + "' --script '" + script + "'",
                              errFile);
    std::ifstream errIn(errFile);
    const std::string err((std::istreambuf_iterator<char>(errIn)), std::istreambuf_iterator<char>());
    EXPECT_EQ(r.exitCode, 0) << err;
    std::ifstream png(picture, std::ios::binary);
    char signature[8] = {};
    png.read(signature, sizeof signature);
    EXPECT_TRUE(png.good() && std::string(signature + 1, 3) == "PNG") << "no PNG written; " << err;
    for (const std::string& f : {script, picture, errFile}) std::remove(f.c_str());
    std::filesystem::remove_all(data);
}
