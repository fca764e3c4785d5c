// The bot's battle when the normal arrows run out: it reaches for the special
// kinds on the arrow bar and the trap bar, and answers the refill dialog, so the
// day always ends.
#include <gtest/gtest.h>

#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/platform/PreferenceStore.h"
#include "game/autoplay/Autoplay.h"
#include "game/profile/PlayerConfig.h"
#include "support/TempStore.h"

namespace {

struct Case {
    const char* name;
    int coins;
    bool refills;  // whether the coins cover a full quiver of normal arrows
};

// Plays day 14 (16 enemies) for a seasoned archer (every arrow kind and trap
// shown) with a nearly empty quiver and `coins`, and returns the JSON line.
std::string playNearlyEmptyQuiver(int coins) {
    testsupport::TempDir data;
    {
        auto store = eng::PreferenceStore::open(eng::PreferenceStore::defaultPath(data.path()));
        if (!store) {
            ADD_FAILURE() << "the profile store cannot be opened";
            return {};
        }
        auto previous = eng::PreferenceStore::setCurrent(std::move(store));
        game::PlayerData player;
        player.ExperienceLevel = 15;
        player.CurrentLevel = 14;
        player.Coins = coins;
        player.weapon.Arrows = {6, 3, 3, 3, 3, 3};
        player.weapon.Traps = {2, 0, 0};
        game::PlayerConfig::SetPlayerData(player);
        (void)eng::PreferenceStore::setCurrent(std::move(previous));
    }
    std::ostringstream out, err;
    const int code = game::runAutoplay({.level = 14, .seed = 1, .dataDir = data.path(), .json = true}, out, err);
    EXPECT_EQ(code, 0) << out.str() << err.str();
    return out.str();
}

class RunOutOfArrows : public ::testing::TestWithParam<Case> {};

TEST_P(RunOutOfArrows, TheDayEndsAndSpecialArrowsAndTrapsAreUsed) {
    const Case& c = GetParam();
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

INSTANTIATE_TEST_SUITE_P(Coins, RunOutOfArrows,
                         ::testing::Values(Case{"NoCoins", 0, false}, Case{"ARefillsWorth", 1000, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(AutoplayBot, TapsOnTheBarsAndDialogsKeepTheBattleTheSameForTheSameSeed) {
    const std::string first = playNearlyEmptyQuiver(1000);
    EXPECT_FALSE(first.empty());
    EXPECT_EQ(playNearlyEmptyQuiver(1000), first);
}

}  // namespace
