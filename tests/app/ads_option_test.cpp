// `--ads` through the real binary: the menu's video offer on a new profile
// answers as the option says, and a watched video's coins are stored.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "support/RunBinary.h"
#include "support/TempStore.h"

using testsupport::runBowhold;

TEST(AdsOption, TheMenusVideoOfferAnswersAsTheOptionSays) {
    const struct {
        const char* fill;
        const char* afterTap;  // script lines after the tap on the watch button
        int coins;             // stored afterwards
    } cases[] = {
        {"fill", "wait 6.5\nexpect-text tmMsg \"100 Coins\\nSucessfully added\"\nexpect-text tCoin 200\n", 200},
        {"nofill", "frames 2\nexpect-text tmMsg \"Video ad is not Available\\nPlease after sometimes\"\n", 100},
        {"offline", "frames 2\nexpect-text tmMsg \"Please Check your\\nnetwork connection\"\n", 100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fill);
        testsupport::TempDir dir;
        const std::string script = (dir.path() / "ads.txt").string();
        std::ofstream(script) << "frames 3\n"
                                 "expect-scene Menu\n"
                                 "tap BtnStore\n"
                                 "wait 1.2\n"
                                 "tap BtnShowVideoAd\n"
                              << c.afterTap;
        const std::string errFile = (dir.path() / "err.txt").string();
        const std::string data = "--data-dir '" + dir.path().string() + "'";
        const auto r = runBowhold(std::string("--headless --ads ") + c.fill + " " + data + " --script '" + script + "'",
                                  errFile);
        ASSERT_EQ(r.exitCode, 0) << r.out << testsupport::readFile(errFile);
        const auto shown = runBowhold("profile show " + data);
        EXPECT_NE(shown.out.find("\"Coins\":" + std::to_string(c.coins) + ","), std::string::npos) << shown.out;
    }
}
