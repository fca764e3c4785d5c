// `bowhold autoplay`: the bot plays a day level through the real input, end to end.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <cstdint>
#include <filesystem>
#include <iomanip>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/platform/PreferenceStore.h"
#include "game/content/Content.h"
#include "game/design/Design.h"
#include "game/design/DesignLoader.h"
#include "game/profile/PlayerConfig.h"
#include "support/RunBinary.h"
#include "support/TempStore.h"

namespace {

// Both runs start from their own new directory and must print identical bytes, so checking the
// fields of the first line covers the second as well. Chance drawn from outside the seed can show
// up here.
TEST(AutoplayCommand, WinsTheFirstDayFromANewProfileAndPrintsTheSameLineEachTime) {
    std::string lines[2];
    for (auto& line : lines) {
        testsupport::TempDir data;  // a new profile each run
        const auto r = testsupport::runBowhold("autoplay --level 0 --seed 1 --json --data-dir '" + data.path().string() + "'");
        ASSERT_EQ(r.exitCode, 0) << r.out;
        line = r.out;
    }
    EXPECT_EQ(lines[0], lines[1]) << "the same profile, level and seed gave another battle";
    // Must stop here on empty output: find would give npos and size() - 1 would wrap round to the
    // same value, so the one-line check below would pass.
    ASSERT_FALSE(lines[0].empty());
    // The first newline has to be the last character. In 200 characters of output find must give
    // 199; a second line would put a newline earlier, and a missing one gives npos.
    EXPECT_EQ(lines[0].find('\n'), lines[0].size() - 1) << "one line";
    // With exceptions turned off, bad text comes back as a discarded value, so the next check
    // fails with the output shown instead of an exception ending the test.
    const auto j = nlohmann::json::parse(lines[0], nullptr, false);
    ASSERT_FALSE(j.is_discarded()) << lines[0];
    EXPECT_EQ(j["level"], 0);
    EXPECT_EQ(j["seed"], 1);
    EXPECT_EQ(j["outcome"], "won");
    EXPECT_GT(j["enemies"].get<int>(), 0);
    EXPECT_EQ(j["kills"], j["enemies"]);
    const auto& hits = j["hits"];
    // The hits by body part bound the kills from above and the arrows from below: 5 kills with 8
    // hits need at least 8 arrows fired, since one arrow counts for at most one hit.
    const int struck = hits["head"].get<int>() + hits["chest"].get<int>() + hits["leg"].get<int>();
    EXPECT_GE(struck, j["kills"].get<int>()) << "every kill took at least one hit";
    EXPECT_LE(struck, j["arrows_fired"].get<int>());
    EXPECT_GT(j["frames"].get<int>(), 0);
    // A frame is a sixtieth of a second when no step is given, so 1200 frames are 20 s; the
    // tolerance takes up summing and printing error.
    EXPECT_NEAR(j["game_seconds"].get<double>(), j["frames"].get<double>() / 60.0, 1e-3);
}

// Follows one battle from the printed line to the saved record: first the line must agree with
// itself, before plus earned giving after, then a second process reads the stored profile back.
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
    // The value lies between the tab and the newline: key is 12 characters long, so with at = 40
    // and end = 100 the JSON is the 48 characters from 52. Were the newline missing, end would be
    // npos and substr would stop at the end of the text.
    const auto player = nlohmann::json::parse(shown.out.substr(at + key.size(), end - at - key.size()), nullptr, false);
    ASSERT_FALSE(player.is_discarded()) << shown.out;
    EXPECT_EQ(player["Coins"], j["coins_after"]);
    EXPECT_EQ(player["ExperiencePoints"], j["xp_after"]);
    EXPECT_EQ(player["ExperienceLevel"], j["level_after"]);
    EXPECT_EQ(player["CurrentLevel"], 1) << "the won first day opens the second";
}

TEST(AutoplayCommand, WinsTheFirstChallengeFromANewProfileAsTheProfileThenShows) {
    std::string lines[2];
    // Lives outside the loop because its profile is read again after both runs; the directory
    // declared inside the loop lasts for one round.
    testsupport::TempDir first;
    for (int run = 0; run < 2; ++run) {
        testsupport::TempDir other;
        const auto& data = run == 0 ? first : other;  // a new profile each run
        const auto r = testsupport::runBowhold("autoplay --challenge 0 --seed 1 --json --data-dir '" +
                                               data.path().string() + "'");
        ASSERT_EQ(r.exitCode, 0) << r.out;
        lines[run] = r.out;
    }
    EXPECT_EQ(lines[0], lines[1]) << "the same profile, challenge and seed gave another challenge";
    const auto j = nlohmann::json::parse(lines[0], nullptr, false);
    ASSERT_FALSE(j.is_discarded()) << lines[0];
    EXPECT_EQ(j["challenge"], 0);
    EXPECT_EQ(j["outcome"], "won");
    EXPECT_EQ(j["kills"], j["enemies"]);
    EXPECT_TRUE(j["completed"].get<bool>());
    EXPECT_GT(j["coins_after"].get<int>(), j["coins_before"].get<int>());
    EXPECT_GT(j["xp_after"].get<int>(), j["xp_before"].get<int>());

    const auto shown = testsupport::runBowhold("profile show --data-dir '" + first.path().string() + "'");
    ASSERT_EQ(shown.exitCode, 0) << shown.out;
    // Looks a record up by its key. The tab in the search keeps a longer key that begins alike
    // from matching. A key that isn't there gives a null value, and text that isn't JSON a
    // discarded one.
    const auto value = [&](const std::string& key) {
        const auto at = shown.out.find(key + "\t");
        if (at == std::string::npos) return nlohmann::json();
        const auto end = shown.out.find('\n', at);
        return nlohmann::json::parse(shown.out.substr(at + key.size() + 1, end - at - key.size() - 1), nullptr, false);
    };
    const auto player = value("player_data");
    EXPECT_EQ(player["Coins"], j["coins_after"]);
    EXPECT_EQ(player["ExperiencePoints"], j["xp_after"]);
    EXPECT_EQ(value("challenge_key")["IsCompleted"][0], true);
}

// Covers two failures in turn: a store that can be read but not written, where the battle's
// results can't be kept, and a locked store, where no battle starts. Both must exit with 1.
TEST(AutoplayCommand, ABattleWhoseResultsCannotBeSavedExitsNonZeroAndKeepsTheStore) {
    testsupport::TempDir data;
    const std::string dir = " --data-dir '" + data.path().string() + "'";
    ASSERT_EQ(testsupport::runBowhold("profile show" + dir).exitCode, 0);  // every record stored
    const std::string errors = (data.path() / "errors").string();
    // Reads the file anew at each call, so it must be called after the run that writes it.
    const auto said = [&] { return testsupport::readFile(errors); };
    {
        // Held open here, the store keeps its -shm, so the battle can read the
        // profile; every write past the start of a file fails, as on a full device.
        auto held = eng::PreferenceStore::open(eng::PreferenceStore::defaultPath(data.path()));
        ASSERT_TRUE(held);
        const auto before = held->getText(game::PlayerConfig::PlayerDataKey);
        const auto run = testsupport::runBowholdOnAFullDevice("autoplay --level 0 --seed 1" + dir, 0);
        const std::string& out = run.out;
        EXPECT_EQ(run.exitCode, 1) << out;
        EXPECT_NE(out.find("the battle's progress could not be saved: the device reported a read or write error"),
                  std::string::npos)
            << out;
        EXPECT_EQ(held->getText(game::PlayerConfig::PlayerDataKey), before) << "the stored profile is as it was";
    }
    {
        // Another program holds the store locked: no battle, and the reason.
        sqlite3* other = nullptr;
        ASSERT_EQ(sqlite3_open(eng::PreferenceStore::defaultPath(data.path()).c_str(), &other), SQLITE_OK);
        // The store held above has left its scope by now; another open connection would stand in
        // the way of this lock. In WAL mode, which the -shm file belongs to, BEGIN EXCLUSIVE alone
        // still lets readers in; the exclusive locking mode shuts them out too.
        ASSERT_EQ(sqlite3_exec(other, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE", nullptr, nullptr, nullptr),
                  SQLITE_OK);
        const auto locked = testsupport::runBowhold("autoplay --level 0 --seed 1" + dir, errors);
        sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(other);
        EXPECT_EQ(locked.exitCode, 1) << locked.out;
        EXPECT_NE(said().find("another program is using the save file"), std::string::npos) << said();
    }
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

// A battle of over a minute (the last day, the longest): a picture every 5 s
// of it, however many that makes, and the last frame (the results) always.
TEST(AutoplayCommand, ScreenshotsCoverTheWholeBattleAndItsLastFrame) {
    game::registerContent();
    const game::DesignLoadResult design = game::loadDesign(game::Design::defaultDir());
    ASSERT_TRUE(design.ok()) << design.error;
    // Taken from the design data, so the test stays on the last day when days are added: 30 levels
    // give index 29.
    const std::string lastDay = std::to_string(design.data.levels.size() - 1);
    testsupport::TempDir data, shots;
    const auto r = testsupport::runBowhold("autoplay --level " + lastDay + " --seed 1 --json --fixed-dt 0.05 --size 320x180 --data-dir '" +
                                           data.path().string() + "' --screenshots '" + shots.path().string() + "'");
    ASSERT_EQ(r.exitCode, 0) << r.out;
    const auto j = nlohmann::json::parse(r.out, nullptr, false);
    ASSERT_FALSE(j.is_discarded()) << r.out;
    const std::int64_t frames = j["frames"];
    constexpr std::int64_t kEvery = 100;  // 5 s at 0.05 s a frame
    ASSERT_GT(frames, 13 * kEvery) << "the battle is long enough to need more than a dozen pictures";
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(shots.path()))
        if (entry.path().extension() == ".png" && entry.file_size() > 0) names.insert(entry.path().filename().string());
    // Pads the frame to six digits: frame 100 gives autoplay-000100.png.
    const auto name = [](std::int64_t frame) {
        std::ostringstream n;
        n << "autoplay-" << std::setw(6) << std::setfill('0') << frame << ".png";
        return n.str();
    };
    std::set<std::string> expected;
    for (std::int64_t f = kEvery; f <= frames; f += kEvery) expected.insert(name(f));
    // The set holds a name once, so a last frame that falls on the interval adds nothing: 1450
    // frames expect 14 regular pictures and one more, 1500 frames expect 15 in all.
    expected.insert(name(frames));
    EXPECT_EQ(names, expected);
}

TEST(AutoplayCommand, AnotherSeedPlaysAnotherBattle) {
    testsupport::TempDir a, b;
    const auto one = testsupport::runBowhold("autoplay --level 2 --seed 1 --json --data-dir '" + a.path().string() + "'");
    const auto two = testsupport::runBowhold("autoplay --level 2 --seed 2 --json --data-dir '" + b.path().string() + "'");
    ASSERT_EQ(one.exitCode, 0);
    ASSERT_EQ(two.exitCode, 0);
    EXPECT_NE(one.out, two.out);
}

// Plays day 14 (16 enemies) for a seasoned archer (every arrow kind and trap
// shown) with a nearly empty quiver and `coins`, and returns the JSON line.
std::string playNearlyEmptyQuiver(int coins) {
    testsupport::TempDir data;
    {
        auto store = eng::PreferenceStore::open(eng::PreferenceStore::defaultPath(data.path()));
        if (!store) {
            // This function returns a string, so it can't use the ASSERT macros, which need a void
            // function. It records the failure and returns an empty line, which the callers then
            // reject.
            ADD_FAILURE() << "the profile store cannot be opened";
            return {};
        }
        // SetPlayerData is given no store, so the new one is made current for the write. The
        // earlier one goes back at the end of the block, before the binary opens the same
        // directory.
        auto previous = eng::PreferenceStore::setCurrent(std::move(store));
        game::PlayerData player;
        player.ExperienceLevel = 15;
        player.CurrentLevel = 14;
        player.Coins = coins;
        // The first count is the normal arrows, the 6 that the check on arrows fired refers to;
        // the five special kinds add 15.
        player.weapon.Arrows = {6, 3, 3, 3, 3, 3};
        player.weapon.Traps = {2, 0, 0};
        game::PlayerConfig::SetPlayerData(player);
        (void)eng::PreferenceStore::setCurrent(std::move(previous));
    }
    const auto r = testsupport::runBowhold("autoplay --level 14 --seed 1 --json --data-dir '" + data.path().string() + "'");
    EXPECT_EQ(r.exitCode, 0) << r.out;
    return r.out;
}

struct QuiverCase {
    const char* name;
    int coins;
    bool refills;  // whether the coins cover a full quiver of normal arrows
};

class AutoplayOutOfArrows : public ::testing::TestWithParam<QuiverCase> {};

// The normal arrows run out: the bot shoots special arrows, drops its traps,
// and buys a refill only when the coins cover it; the day ends either way.
TEST_P(AutoplayOutOfArrows, TheDayEndsWithSpecialArrowsAndTrapsUsed) {
    const QuiverCase& c = GetParam();
    const std::string line = playNearlyEmptyQuiver(c.coins);
    const auto j = nlohmann::json::parse(line, nullptr, false);
    ASSERT_FALSE(j.is_discarded()) << line;
    EXPECT_TRUE(j["outcome"] == "won" || j["outcome"] == "lost") << line;
    EXPECT_GT(j["arrows_fired"].get<int>(), 6) << "the normal arrows ran out and the bot shot on";
    EXPECT_GT(j["special_arrows"].get<int>(), 0) << line;
    EXPECT_GT(j["traps"].get<int>(), 0) << line;
    if (c.refills)
        EXPECT_GT(j["refills"].get<int>(), 0) << line;
    else
        EXPECT_EQ(j["refills"], 0) << line;
}

// The name becomes the end of the test's full name, so it has to be unique among the cases and
// made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Coins, AutoplayOutOfArrows,
                         ::testing::Values(QuiverCase{"NoCoins", 0, false}, QuiverCase{"ARefillsWorth", 1000, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(AutoplayCommand, TapsOnTheBarsAndDialogsKeepTheBattleTheSameForTheSameSeed) {
    const std::string first = playNearlyEmptyQuiver(1000);
    // Two failed runs could both return an empty string and so count as equal; this check rules
    // that out.
    EXPECT_FALSE(first.empty());
    EXPECT_EQ(playNearlyEmptyQuiver(1000), first);
}

}  // namespace
