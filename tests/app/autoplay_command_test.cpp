// `bowhold autoplay`: the bot plays a day level through the real input, end to end.
#include <gtest/gtest.h>

#include <filesystem>

#include <nlohmann/json.hpp>

#include "support/RunBinary.h"
#include "support/TempStore.h"

namespace {

TEST(AutoplayCommand, WinsTheFirstDayFromANewProfileAndPrintsTheSameLineEachTime) {
    std::string lines[2];
    for (auto& line : lines) {
        testsupport::TempDir data;  // a new profile each run
        const auto r = testsupport::runBowhold("autoplay --level 0 --seed 1 --json --data-dir '" + data.path().string() + "'");
        ASSERT_EQ(r.exitCode, 0) << r.out;
        line = r.out;
    }
    EXPECT_EQ(lines[0], lines[1]) << "the same profile, level and seed gave another battle";
    ASSERT_FALSE(lines[0].empty());
    EXPECT_EQ(lines[0].find('\n'), lines[0].size() - 1) << "one line";
    const auto j = nlohmann::json::parse(lines[0], nullptr, false);
    ASSERT_FALSE(j.is_discarded()) << lines[0];
    EXPECT_EQ(j["level"], 0);
    EXPECT_EQ(j["seed"], 1);
    EXPECT_EQ(j["outcome"], "won");
    EXPECT_GT(j["enemies"].get<int>(), 0);
    EXPECT_EQ(j["kills"], j["enemies"]);
    const auto& hits = j["hits"];
    const int struck = hits["head"].get<int>() + hits["chest"].get<int>() + hits["leg"].get<int>();
    EXPECT_GE(struck, j["kills"].get<int>()) << "every kill took at least one hit";
    EXPECT_LE(struck, j["arrows_fired"].get<int>());
    EXPECT_GT(j["frames"].get<int>(), 0);
    EXPECT_NEAR(j["game_seconds"].get<double>(), j["frames"].get<double>() / 60.0, 1e-3);
}

TEST(AutoplayCommand, ReportsTheResultsAsTheProfileStoresThem) {
    testsupport::TempDir data;
    const std::string dir = " --data-dir '" + data.path().string() + "'";
    const auto r = testsupport::runBowhold("autoplay --level 0 --seed 1 --json" + dir);
    ASSERT_EQ(r.exitCode, 0) << r.out;
    const auto j = nlohmann::json::parse(r.out, nullptr, false);
    ASSERT_FALSE(j.is_discarded()) << r.out;
    ASSERT_EQ(j["outcome"], "won");
    EXPECT_EQ(j["coins_before"], 100) << "a new profile";
    // A won newest day keeps its purse: 30 coins for every death, at the tower too.
    EXPECT_GE(j["earned_coins"].get<int>(), 30 * j["kills"].get<int>());
    EXPECT_EQ(j["earned_coins"].get<int>() % 30, 0);
    EXPECT_EQ(j["coins_after"].get<int>(), 100 + j["earned_coins"].get<int>());
    EXPECT_GT(j["earned_xp"].get<int>(), 0);
    EXPECT_EQ(j["xp_after"].get<int>(), j["xp_before"].get<int>() + j["earned_xp"].get<int>());

    // What `profile show` prints afterwards is what the line said.
    const auto shown = testsupport::runBowhold("profile show" + dir);
    ASSERT_EQ(shown.exitCode, 0) << shown.out;
    const std::string key = "player_data\t";
    const auto at = shown.out.find(key);
    ASSERT_NE(at, std::string::npos) << shown.out;
    const auto end = shown.out.find('\n', at);
    const auto player = nlohmann::json::parse(shown.out.substr(at + key.size(), end - at - key.size()), nullptr, false);
    ASSERT_FALSE(player.is_discarded()) << shown.out;
    EXPECT_EQ(player["Coins"], j["coins_after"]);
    EXPECT_EQ(player["ExperiencePoints"], j["xp_after"]);
    EXPECT_EQ(player["ExperienceLevel"], j["level_after"]);
    EXPECT_EQ(player["CurrentLevel"], 1) << "the won first day opens the second";
}

TEST(AutoplayCommand, ScreenshotsArePicturesOfTheSameBattle) {
    testsupport::TempDir plain, pictured, shots;
    const auto without = testsupport::runBowhold("autoplay --level 0 --seed 1 --json --data-dir '" + plain.path().string() + "'");
    const auto with = testsupport::runBowhold("autoplay --level 0 --seed 1 --json --data-dir '" + pictured.path().string() +
                                              "' --screenshots '" + shots.path().string() + "'");
    ASSERT_EQ(with.exitCode, 0);
    EXPECT_EQ(with.out, without.out) << "drawing changed the battle";
    int pngs = 0;
    for (const auto& entry : std::filesystem::directory_iterator(shots.path()))
        if (entry.path().extension() == ".png" && entry.file_size() > 0) ++pngs;
    EXPECT_GE(pngs, 2);
}

TEST(AutoplayCommand, AnotherSeedPlaysAnotherBattle) {
    testsupport::TempDir a, b;
    const auto one = testsupport::runBowhold("autoplay --level 2 --seed 1 --json --data-dir '" + a.path().string() + "'");
    const auto two = testsupport::runBowhold("autoplay --level 2 --seed 2 --json --data-dir '" + b.path().string() + "'");
    ASSERT_EQ(one.exitCode, 0);
    ASSERT_EQ(two.exitCode, 0);
    EXPECT_NE(one.out, two.out);
}

}  // namespace
