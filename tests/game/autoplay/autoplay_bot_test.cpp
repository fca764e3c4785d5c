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

class RunOutOfArrows : public ::testing::TestWithParam<Case> {};

TEST_P(RunOutOfArrows, TheDayEndsAndSpecialArrowsAndTrapsAreUsed) {
    const Case& c = GetParam();
    testsupport::TempDir data;
    {
        // A seasoned archer (every arrow kind and trap shown) with a nearly empty quiver.
        auto store = eng::PreferenceStore::open(eng::PreferenceStore::defaultPath(data.path()));
        ASSERT_TRUE(store);
        auto previous = eng::PreferenceStore::setCurrent(std::move(store));
        game::PlayerData player;
        player.ExperienceLevel = 15;
        player.CurrentLevel = 14;
        player.Coins = c.coins;
        player.weapon.Arrows = {6, 3, 3, 3, 3, 3};
        player.weapon.Traps = {2, 0, 0};
        game::PlayerConfig::SetPlayerData(player);
        (void)eng::PreferenceStore::setCurrent(std::move(previous));
    }
    std::ostringstream out, err;
    const int code = game::runAutoplay({.level = 14, .seed = 1, .dataDir = data.path(), .json = true}, out, err);
    ASSERT_EQ(code, 0) << out.str() << err.str();
    const auto j = nlohmann::json::parse(out.str(), nullptr, false);
    ASSERT_FALSE(j.is_discarded()) << out.str();
    EXPECT_TRUE(j["outcome"] == "won" || j["outcome"] == "lost") << out.str();
    EXPECT_GT(j["arrows_fired"].get<int>(), 6) << "the normal arrows ran out and the bot shot on";
    EXPECT_GT(j["special_arrows"].get<int>(), 0) << out.str();
    EXPECT_GT(j["traps"].get<int>(), 0) << out.str();
    if (c.refills)
        EXPECT_GT(j["refills"].get<int>(), 0) << out.str();
    else
        EXPECT_EQ(j["refills"], 0) << out.str();
}

INSTANTIATE_TEST_SUITE_P(Coins, RunOutOfArrows,
                         ::testing::Values(Case{"NoCoins", 0, false}, Case{"ARefillsWorth", 1000, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
