// The ad bridge over a service the test drives: who hears a rewarded video's
// outcome, how often, on which thread, and when the next ad is asked for.
#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/runtime/Engine.h"
#include "game/ads/AdsManager.h"
#include "game/ads/AdsKit.h"

namespace {

using adstest::kFrame;
using adstest::ScriptedService;
using Kind = game::AdEvent::Kind;

// A bridge started on a scripted service, with both askers listening.
struct Bridge {
    eng::Engine engine{eng::EngineConfig{.seed = 1}};
    ScriptedService service;
    std::vector<bool> battleHeard, menuHeard;
    game::AdsManager* ads = nullptr;

    Bridge() {
        game::AdsManager::setServiceFactory([this](eng::GameObject&) -> game::AdService& { return service; });
        game::AdsManager::setBattleRewardHandler([this](bool r) { battleHeard.push_back(r); });
        game::AdsManager::setMenuRewardHandler([this](bool r) { menuHeard.push_back(r); });
        ads = &engine.scene().createObject("AdsManager").addComponent<game::AdsManager>();
        engine.frame(kFrame);  // its start: the first two loads
    }
    ~Bridge() {
        game::AdsManager::setServiceFactory({});
        game::AdsManager::setBattleRewardHandler({});
        game::AdsManager::setMenuRewardHandler({});
    }
};

TEST(AdsBridge, ARewardGoesToItsAskerOnceForEachVideoShown) {
    const struct {
        const char* name;
        bool isingame;
        bool loaded;
        std::vector<Kind> events;  // what the service reports after the show
        std::vector<bool> battle, menu;
    } cases[] = {
        {"battle, watched", true, true, {Kind::RewardedRewarded, Kind::RewardedClosed}, {true}, {}},
        {"menu, watched", false, true, {Kind::RewardedRewarded, Kind::RewardedClosed}, {}, {true}},
        {"closed early", true, true, {Kind::RewardedClosed}, {}, {}},
        {"reward reported twice", false, true, {Kind::RewardedRewarded, Kind::RewardedRewarded, Kind::RewardedClosed}, {}, {true}},
        {"reward reported after an early close", true, true, {Kind::RewardedClosed, Kind::RewardedRewarded}, {}, {}},
        {"battle, none loaded", true, false, {}, {false}, {}},
        {"menu, none loaded", false, false, {}, {}, {false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Bridge b;
        b.service.rewardedReady = c.loaded;
        b.ads->ShowRewardAd(c.isingame);
        EXPECT_EQ(b.service.rewardedShows, c.loaded ? 1 : 0);
        for (Kind k : c.events) b.service.send(k);
        b.engine.runFrames(2, kFrame);
        EXPECT_EQ(b.battleHeard, c.battle);
        EXPECT_EQ(b.menuHeard, c.menu);
    }
}

TEST(AdsBridge, ARewardThatIsNotOwedGrantsNothing) {
    Bridge b;
    b.service.send(Kind::RewardedRewarded);
    b.engine.frame(kFrame);
    EXPECT_TRUE(b.battleHeard.empty()) << "no video shown";
    // A video closed early, then a reward reported while no video shows.
    b.service.rewardedReady = true;
    b.ads->ShowRewardAd(false);
    b.service.send(Kind::RewardedClosed);
    b.engine.frame(kFrame);
    b.service.send(Kind::RewardedRewarded);
    b.engine.frame(kFrame);
    EXPECT_TRUE(b.menuHeard.empty()) << "the early close ended what was owed";
    // The next video shown owes one reward, not two.
    b.service.rewardedReady = true;
    b.ads->ShowRewardAd(true);
    b.service.send(Kind::RewardedRewarded);
    b.service.send(Kind::RewardedRewarded);
    b.engine.frame(kFrame);
    EXPECT_EQ(b.battleHeard, std::vector<bool>{true});
    EXPECT_TRUE(b.menuHeard.empty());
}

TEST(AdsBridge, AnEventFromAnotherThreadIsHandledOnTheMainThreadAtTheNextFrame) {
    Bridge b;
    const std::thread::id mainThread = std::this_thread::get_id();
    std::thread::id heardOn;
    game::AdsManager::setBattleRewardHandler([&](bool) { heardOn = std::this_thread::get_id(); });
    b.service.rewardedReady = true;
    b.ads->ShowRewardAd(true);
    std::thread service([&] { b.service.send(Kind::RewardedRewarded); });
    service.join();
    EXPECT_EQ(heardOn, std::thread::id{}) << "nothing acts before the main thread's next frame";
    b.engine.frame(kFrame);
    EXPECT_EQ(heardOn, mainThread);
}

TEST(AdsBridge, TheNextAdIsAskedForOnceOneHasBeenShownOrHasFailed) {
    const struct {
        Kind event;
        int rewardedAtOnce, interstitialAtOnce;  // loads asked for in the next frame
        int rewardedLater, interstitialLater;    // and by kRetrySeconds after it
    } cases[] = {
        {Kind::RewardedClosed, 1, 0, 1, 0},
        {Kind::RewardedFailedToLoad, 0, 0, 1, 0},
        {Kind::InterstitialClosed, 0, 1, 0, 1},
        {Kind::InterstitialFailedToLoad, 0, 0, 0, 1},
        {Kind::RewardedLoaded, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.event));
        Bridge b;
        ASSERT_EQ(b.service.rewardedLoads, 1) << "one of each at the start";
        ASSERT_EQ(b.service.interstitialLoads, 1);
        b.service.send(c.event, "No fill");
        b.engine.frame(kFrame);
        EXPECT_EQ(b.service.rewardedLoads - 1, c.rewardedAtOnce);
        EXPECT_EQ(b.service.interstitialLoads - 1, c.interstitialAtOnce);
        // A retry waits in real time: a paused battle does not hold it back.
        eng::Time::timeScale = 0.0f;
        b.engine.runSeconds(game::AdsManager::kRetrySeconds - 1.0f, kFrame);
        EXPECT_EQ(b.service.rewardedLoads - 1, c.rewardedAtOnce) << "no retry before its time";
        b.engine.runSeconds(1.5f, kFrame);
        EXPECT_EQ(b.service.rewardedLoads - 1, c.rewardedLater);
        EXPECT_EQ(b.service.interstitialLoads - 1, c.interstitialLater);
    }
}

TEST(AdsBridge, TheInterstitialShowsOnlyWhenLoaded) {
    Bridge b;
    b.ads->ShowAd();
    EXPECT_EQ(b.service.interstitialShows, 0);
    b.service.interstitialReady = true;
    b.ads->ShowAd();
    EXPECT_EQ(b.service.interstitialShows, 1);
    EXPECT_EQ(b.ads->showAdCalls(), 2) << "both pacing points reached";
}

TEST(AdsBridge, EventsQueuedForABridgeThatIsGoneAreDropped) {
    auto b = std::make_unique<Bridge>();
    b->service.rewardedReady = true;
    b->ads->ShowRewardAd(true);
    b->service.send(Kind::RewardedRewarded);  // queued for the next frame
    eng::Destroy(b->ads->gameObject());
    b->engine.frame(kFrame);  // the bridge goes at the end of this frame, after the queue ran
    b->service.send(Kind::RewardedRewarded);  // after it is gone: nowhere to go
    b->engine.frame(kFrame);
    EXPECT_EQ(b->battleHeard, std::vector<bool>{true});
}

}  // namespace
