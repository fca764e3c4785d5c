// The lists through the real binary: the bot wins a challenge, the menu's
// challenge list then shows it completed with no way to play it, and an
// achievement whose counter stands at its target pays its coins into the store.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "engine/platform/PreferenceStore.h"
#include "game/content/Content.h"
#include "game/design/Design.h"
#include "game/profile/PlayerConfig.h"
#include "support/RunBinary.h"
#include "support/TempStore.h"

using testsupport::runBowhold;

// Takes one temporary profile through four stages: achievement counters are written straight into
// its store, the bot plays challenge 0 on it, a tap script walks the menu, and the stored records
// are printed. The stages share nothing but the data folder, so their order carries the test: the
// coins expected on screen are those left by the battle plus the claimed reward. Expected numbers
// come from the loaded design, so a changed price or target needs no edit here.
TEST(ChallengeListScript, AWonChallengeShowsCompletedAndAnAchievementAtItsTargetPays) {
    testsupport::TempDir dir;
    // The shipped records, read here rather than copied: the first achievement
    // counted by kills, and what challenge 0 pays.
    game::registerContent();
    const game::DesignLoadResult design = game::loadDesign(game::Design::defaultDir());
    ASSERT_TRUE(design.ok()) << design.error;
    std::size_t kills = 0;
    // Stops at the size when no achievement counts kills; the assertion after the loop must come
    // before the index is used.
    while (kills < design.data.achievements.size() &&
           design.data.achievements[kills].AchiType != game::AchiementType::enemy)
        ++kills;
    ASSERT_LT(kills, design.data.achievements.size());
    const game::AchiementData& wanted = design.data.achievements[kills];
    // Only achievement counters are planted, so the player starts with the default coins. With 100
    // of them and a WinCoin of 50, the battle must leave 150.
    const int won = game::PlayerData{}.Coins + design.data.challenges.at(0).WinCoin;
    {
        // The counter at the target: claimable.
        game::AchiementPData progress;
        progress.KillEnemy = wanted.TargetValue;
        // SetAchiementData takes no store and writes to the current one, so the temporary store is
        // swapped in and the previous one put back before the binary runs.
        auto previous =
            eng::PreferenceStore::setCurrent(eng::PreferenceStore::open(eng::PreferenceStore::defaultPath(dir.path())));
        game::PlayerConfig::SetAchiementData(progress);
        (void)eng::PreferenceStore::setCurrent(std::move(previous));
    }
    const std::string data = "--data-dir '" + dir.path().string() + "'";
    const auto played = runBowhold("autoplay --challenge 0 --seed 1 --json " + data);
    ASSERT_EQ(played.exitCode, 0) << played.out;
    ASSERT_NE(played.out.find("\"outcome\":\"won\""), std::string::npos) << played.out;
    // The trailing comma ends the number: without it, 150 would also match 1500.
    ASSERT_NE(played.out.find("\"coins_after\":" + std::to_string(won) + ","), std::string::npos) << played.out;

    const std::string script = (dir.path() / "lists.txt").string();
    // Rows carry the design index, so the third achievement is Achievement2.
    const std::string entry = "Achievement" + std::to_string(kills);
    const int target = wanted.TargetValue;
    std::ofstream(script) << "frames 3\n"
                             "expect-scene Menu\n"
                             "expect-active NotiIcon\n"
                             "tap BtnChallenges\n"
                             "wait 1.2\n"
                             "expect-active Challenge0/Completebtn\n"
                             "expect-inactive Challenge0/PlayBtn\n"
                             "tap ChallengeScreen/card/BtnBack\n"
                             "wait 1.2\n"
                             "tap BtnAchievement\n"
                             "wait 1.2\n"
                          << "expect-text " << entry << "/tStatus " << target << "/" << target << "\n"
                          << "tap " << entry << "/LockBtn\n"
                          << "expect-active " << entry << "/CompleteBtn\n"
                          << "expect-text tCoin " << won + wanted.Coin << "\n";
    const std::string errFile = (dir.path() / "err.txt").string();
    const auto r = runBowhold("--headless " + data + " --scene Menu --script '" + script + "'", errFile);
    ASSERT_EQ(r.exitCode, 0) << r.out << testsupport::readFile(errFile);

    // A new process reads the folder, so this proves the reward was stored and not just drawn.
    const auto shown = runBowhold("profile show " + data);
    ASSERT_EQ(shown.exitCode, 0);
    EXPECT_NE(shown.out.find("\"Coins\":" + std::to_string(won + wanted.Coin) + ","), std::string::npos) << shown.out;
    std::string claimed;
    // With three achievements and kills at 1 this gives false,true,false; the closing bracket in
    // the check pins the length too.
    for (std::size_t i = 0; i < design.data.achievements.size(); ++i)
        claimed += std::string(i ? "," : "") + (i == kills ? "true" : "false");
    EXPECT_NE(shown.out.find("\"IsCompleted\":[" + claimed + "]}"), std::string::npos) << shown.out;
    std::string won0 = "true";
    for (std::size_t i = 1; i < design.data.challenges.size(); ++i) won0 += ",false";
    // The key is part of the search because the achievement record has the same IsCompleted shape.
    EXPECT_NE(shown.out.find("challenge_key\t{\"IsCompleted\":[" + won0 + "]}"), std::string::npos) << shown.out;
}
