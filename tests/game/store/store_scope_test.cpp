// What the shared store rows work on: the scope the scene published last, with
// the live player record, and nothing once that scene has gone.
#include <gtest/gtest.h>

#include "game/battle/BattleFixture.h"
#include "game/battle/BattleProfile.h"
#include "game/profile/LivePlayer.h"
#include "game/store/StoreScope.h"

namespace {

// A menu-like scene: a record published as live and a scope over one bow.
struct MenuStandIn {
    MenuStandIn() {
        game::publishLivePlayer(this, [this] { return &player; });
        bow.NormalArrowMax = 12;
        bow.SpecialArrowMax = 4;
        game::setMenuScope([this] {
            game::StoreScope s;
            s.bow = &bow;
            return s;
        });
    }
    ~MenuStandIn() {
        game::setMenuScope({});
        game::withdrawLivePlayer(this);
    }
    game::PlayerData player;
    game::BowData bow;
};

TEST(StoreScope, TheMenusScopeWorksOnTheLiveRecordUntilTheMenuGoes) {
    EXPECT_FALSE(game::currentStoreScope().usable()) << "no scene has published a scope";
    {
        MenuStandIn menu;
        const game::StoreScope s = game::currentStoreScope();
        ASSERT_TRUE(s.usable());
        EXPECT_TRUE(s.inMenu);
        EXPECT_EQ(s.player, &menu.player);
        EXPECT_EQ(s.bow, &menu.bow);
        // The battle's screens going (they withdraw theirs) leaves the menu's in place.
        game::setBattleScope({});
        EXPECT_TRUE(game::currentStoreScope().usable());
    }
    EXPECT_FALSE(game::currentStoreScope().usable());
}

TEST(StoreScope, TheBattlesScreensPublishTheirsWhileTheyLive) {
    {
        battletest::Battle b;
        b.begin();
        const game::StoreScope s = game::currentStoreScope();
        ASSERT_TRUE(s.usable());
        EXPECT_FALSE(s.inMenu);
        EXPECT_EQ(s.player, &b.gm().playerData);
        EXPECT_EQ(s.bow, game::battleBow());
        EXPECT_EQ(s.refillCoins, &b.ui().RefillArrowCoins);
        // The charge takes coins from the battle's purse only when they cover the price.
        b.gm().playerData.Coins = 50;
        EXPECT_FALSE(s.charge(60));
        EXPECT_TRUE(s.charge(20));
        EXPECT_EQ(b.gm().playerData.Coins, 30);
    }
    EXPECT_FALSE(game::currentStoreScope().usable()) << "the battle's scope outlived its scene";
    EXPECT_EQ(game::livePlayer(), nullptr);
}

}  // namespace
