// A battle never starts a player off with no way to shoot: with fewer normal
// arrows than the spare quiver and too few coins to buy up to it, the quiver
// is topped up, free, and kept.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/SceneManager.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/runtime/Engine.h"
#include "game/battle/GameManager.h"
#include "game/content/Content.h"
#include "game/design/Design.h"
#include "game/menu/MenuManager.h"
#include "game/profile/PlayerConfig.h"

namespace {

TEST(SpareArrows, OnlyAPlayerWhoCannotBuyThemIsGivenArrows) {
    game::registerContent();
    game::DesignData d;
    std::string error;
    ASSERT_TRUE(game::Design::loaded() || game::Design::load(game::Design::defaultDir(), &error)) << error;
    d = game::Design::get();
    d.arrows[0].Coins = 2;
    game::Design::install(d);
    const int spare = game::kSpareArrows;
    const struct {
        int arrows, coins, expected;
    } cases[] = {
        {0, 0, spare},                     // nothing to shoot, nothing to buy with
        {3, 2 * (spare - 3) - 1, spare},   // one coin short of buying up to the quiver
        {3, 2 * (spare - 3), 3},           // can buy them: nothing given
        {0, 500, 0},
        {spare, 0, spare},
        {spare + 5, 0, spare + 5},         // more than the quiver: left alone
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.arrows << " arrows, " << c.coins << " coins");
        auto previous = eng::PreferenceStore::setCurrent(eng::PreferenceStore::openInMemory());
        game::PlayerData p;
        p.weapon.Arrows[0] = c.arrows;
        p.Coins = c.coins;
        game::PlayerConfig::SetPlayerData(p);
        game::MenuManager::SelectedLevel = 0;
        game::MenuManager::IsChallengeMode = false;
        {
            eng::Engine engine({.seed = 1});
            ASSERT_TRUE(eng::SceneManager::loadNow("Game"));
            EXPECT_EQ(game::GameManager::Instance->playerData.weapon.Arrows[0], c.expected);
        }
        EXPECT_EQ(game::PlayerConfig::GetPlayerData().weapon.Arrows[0], c.expected) << "kept in the profile";
        EXPECT_EQ(game::PlayerConfig::GetPlayerData().Coins, c.coins) << "free";
        (void)eng::PreferenceStore::setCurrent(std::move(previous));
    }
    std::string reloadError;
    ASSERT_TRUE(game::Design::load(game::Design::defaultDir(), &reloadError)) << reloadError;
}

}  // namespace
