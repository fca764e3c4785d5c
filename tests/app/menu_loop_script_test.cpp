// A run of the game through the real binary: the splash opens the menu, a day
// is chosen and stocked for, the battle starts and is left for home, and the
// menu shows what `bowhold profile show` has stored.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/platform/PreferenceStore.h"
#include "game/content/Content.h"
#include "game/design/Design.h"
#include "game/profile/PlayerConfig.h"
#include "support/RunBinary.h"
#include "support/TempStore.h"

using testsupport::runBowhold;

TEST(MenuLoopScript, SplashMenuDayWeaponsBattleAndHomeAgainWithTheCoinsStored) {
    testsupport::TempDir dir;
    // The prices this run pays are the shipped ones, read here rather than copied.
    game::registerContent();
    game::DesignLoadResult design = game::loadDesign(game::Design::defaultDir());
    ASSERT_TRUE(design.ok()) << design.error;
    const game::ArrowData& arrow = design.data.arrows[0];
    const game::TrapsData& spike = design.data.traps[0];
    const int start = 500;
    const int left = start - arrow.Coins - spike.Coins;
    {
        // A profile one arrow short, at the level that sells the spike trap.
        game::PlayerData p;
        p.Coins = start;
        p.ExperienceLevel = std::max(spike.MaxLevel, arrow.MaxLevel);
        p.weapon.Arrows[0] = design.data.bows[0].NormalArrowMax - 1;
        auto previous = eng::PreferenceStore::setCurrent(eng::PreferenceStore::open(eng::PreferenceStore::defaultPath(dir.path())));
        game::PlayerConfig::SetPlayerData(p);
        (void)eng::PreferenceStore::setCurrent(std::move(previous));
    }
    const std::string script = (dir.path() / "loop.txt").string();
    std::ofstream(script) << "frames 3\n"
                             "expect-scene Menu\n"
                             "expect-text tCoin " << start << "\n"
                             "tap BtnPlay\n"
                             "wait 1.2\n"
                             "expect-text DayGrid/0/tDay 1\n"
                             "tap DayGrid/0\n"
                             "wait 1.2\n"
                             "expect-text tCurrentLevel \"Day\\n1\"\n"
                             "tap ArrowStore0/BtnBuy\n"
                             "tap TrapBtn\n"
                             "tap TrapStore0/BtnBuy\n"
                             "expect-text tCoin " << left << "\n"
                             "tap BtnStartGame\n"
                             "frames 2\n"
                             "expect-scene Game\n"
                             "wait 3\n"
                             "tap GamePlayScreen/BtnPause\n"
                             "tap PauseScreen/card/BtnHome\n"
                             "frames 3\n"
                             "expect-scene Menu\n"
                             "expect-active HomeScreen\n"
                             "print tCoin\n";
    const std::string errFile = (dir.path() / "err.txt").string();
    const std::string data = "--data-dir '" + dir.path().string() + "'";
    const auto r = runBowhold("--headless " + data + " --script '" + script + "'", errFile);
    const std::string err = testsupport::readFile(errFile);
    ASSERT_EQ(r.exitCode, 0) << r.out << err;
    EXPECT_NE(r.out.find("\"" + std::to_string(left) + "\""), std::string::npos) << "the menu shows " << r.out;

    const auto shown = runBowhold("profile show " + data);
    ASSERT_EQ(shown.exitCode, 0);
    EXPECT_NE(shown.out.find("\"Coins\":" + std::to_string(left) + ","), std::string::npos) << shown.out;
    EXPECT_NE(shown.out.find("\"Traps\":[1,"), std::string::npos) << shown.out;
}
