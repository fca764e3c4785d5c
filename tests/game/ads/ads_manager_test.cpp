// The ad bridge reports a rewarded video to whoever asked: the battle's
// handler (handed over by the battle's screens), or the menu.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/runtime/Engine.h"
#include "game/ads/AdsManager.h"

namespace {

TEST(AdsManager, ARewardedVideoTheBattleAskedForReportsToItsHandlerOnly) {
    eng::Engine engine{eng::EngineConfig{.seed = 1}};
    auto& ads = engine.scene().createObject("AdsManager").addComponent<game::AdsManager>();
    std::vector<bool> heard;
    game::AdsManager::setBattleRewardHandler([&](bool watched) { heard.push_back(watched); });

    ads.ShowRewardAd(true);
    EXPECT_EQ(heard, std::vector<bool>{false}) << "no service: the battle hears that none was watched";
    EXPECT_TRUE(ads.iscallfromgame);
    ads.ShowRewardAd(false);
    EXPECT_EQ(heard.size(), 1u) << "the menu's request is not the battle's";
    EXPECT_FALSE(ads.iscallfromgame);

    game::AdsManager::setBattleRewardHandler({});
    ads.ShowRewardAd(true);  // no battle: nobody to tell, nothing breaks
    EXPECT_EQ(heard.size(), 1u);
}

}  // namespace
