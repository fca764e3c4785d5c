// The local ad service with the game's own panels: how loads end under each
// setting, what a player sees and can tap, and what it reports.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/AudioDevice.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/runtime/Engine.h"
#include "engine/ui/Graphic.h"
#include "game/ads/AdsKit.h"
#include "game/ads/LocalAdService.h"
#include "game/content/Content.h"

namespace {

using adstest::AdsSetting;
using adstest::kFrame;
using game::AdFill;
using game::LocalAdService;
using Kind = game::AdEvent::Kind;

// One engine with the ad service on a scene object, plus a log of what the service reports. `ads`
// is borrowed from the scene, so it is valid only while `engine` and that object live.
struct Service {
    eng::Engine engine{eng::EngineConfig{.seed = 1}};
    LocalAdService* ads = nullptr;
    std::vector<game::AdEvent> heard;

    Service() {
        game::registerContent();  // the panels' builder
        // The screen size is static state shared by all tests, which is why the destructor resets
        // it.
        eng::Screen::width = 1280;
        eng::Screen::height = 720;
        ads = &engine.scene().createObject("AdsManager").addComponent<LocalAdService>();
        // The callback holds `this`, so a Service has to stay where it was built: a copy's service
        // would still write into the first one's `heard`.
        ads->initialise("test", [this](const game::AdEvent& e) { heard.push_back(e); });
        engine.frame(kFrame);
    }
    ~Service() { eng::Screen::reset(); }

    // Drops the messages and keeps the order, so a test can compare the whole sequence at once and
    // an extra or missing event fails it.
    std::vector<Kind> kinds() const {
        std::vector<Kind> out;
        for (const auto& e : heard) out.push_back(e.kind);
        return out;
    }
    // Runs just past the load time, then forgets the load events so that `heard` holds only what a
    // show causes. An AdsSetting with Fill must already be in force, or there is nothing to show
    // afterwards.
    void loadBoth() {
        ads->loadRewardedVideo("r");
        ads->loadInterstitial("i");
        engine.runSeconds(LocalAdService::kLoadSeconds + 0.05f, kFrame);
        heard.clear();
    }
    std::string countdown() {
        eng::GameObject* go = engine.scene().find("RewardedVideoPanel/Countdown/tCountdown");
        auto* t = go ? go->getComponent<eng::ui::Text>() : nullptr;
        return t ? t->text() : "<none>";
    }
};

TEST(LocalAds, LoadsTakeALittleRealTimeAndEndAsTheSettingSays) {
    const struct {
        AdFill fill;
        Kind rewarded, interstitial;
        const char* message;
    } cases[] = {
        {AdFill::Fill, Kind::RewardedLoaded, Kind::InterstitialLoaded, ""},
        {AdFill::NoFill, Kind::RewardedFailedToLoad, Kind::InterstitialFailedToLoad, LocalAdService::kNoFillMessage},
        {AdFill::Offline, Kind::RewardedFailedToLoad, Kind::InterstitialFailedToLoad, LocalAdService::kOfflineMessage},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        // Declared before the Service, so the setting is in force when the service is built and is
        // undone only after it is destroyed.
        AdsSetting setting{c.fill};
        Service s;
        eng::Time::timeScale = 0.0f;  // a paused game: loads go on in real time
        s.ads->loadRewardedVideo("r");
        s.ads->loadInterstitial("i");
        // Stops 0.1 s short of the load time; the 0.2 s further down then end about 0.1 s past it.
        s.engine.runSeconds(LocalAdService::kLoadSeconds - 0.1f, kFrame);
        EXPECT_TRUE(s.heard.empty()) << "a load takes its time";
        s.engine.runSeconds(0.2f, kFrame);
        ASSERT_EQ(s.heard.size(), 2u);
        // The video was asked for first, so its event has to come first although both loads take
        // equally long.
        EXPECT_EQ(s.heard[0].kind, c.rewarded);
        EXPECT_EQ(s.heard[1].kind, c.interstitial);
        EXPECT_EQ(s.heard[0].message, c.message);
        EXPECT_EQ(s.ads->rewardedVideoLoaded(), c.fill == AdFill::Fill);
        EXPECT_EQ(s.ads->interstitialLoaded(), c.fill == AdFill::Fill);
    }
}

TEST(LocalAds, TheVideoRewardsOnlyWhenWatchedToTheEnd) {
    const struct {
        const char* name;
        float closeAfter;  // seconds into the video a tap on close comes; negative: never
        std::vector<Kind> events;
    } cases[] = {
        {"watched", -1.0f, {Kind::RewardedOpened, Kind::RewardedStarted, Kind::RewardedRewarded, Kind::RewardedClosed}},
        {"closed at once", 0.1f, {Kind::RewardedOpened, Kind::RewardedStarted, Kind::RewardedClosed}},
        {"closed a moment before the end", LocalAdService::kVideoSeconds - 0.2f,
         {Kind::RewardedOpened, Kind::RewardedStarted, Kind::RewardedClosed}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AdsSetting setting{AdFill::Fill};
        Service s;
        eng::AudioDevice& audio = eng::AudioDevice::get();
        s.loadBoth();
        // The scale is already zero before the ad opens. The ad has to stop the game through
        // `frozen` and leave this value alone, which the last check of the loop verifies.
        const float scaleBefore = eng::Time::timeScale = 0.0f;  // as under the refill dialog
        s.ads->showRewardedVideo();
        // Checked before any frame runs: the loaded flag has to drop within the show call itself.
        EXPECT_FALSE(s.ads->rewardedVideoLoaded()) << "a shown video is used up";
        s.engine.frame(kFrame);
        ASSERT_TRUE(adstest::shown(s.engine, "RewardedVideoPanel"));
        EXPECT_EQ(s.countdown(), "Reward in 5");
        EXPECT_TRUE(eng::Time::frozen);
        EXPECT_TRUE(audio.held());
        if (c.closeAfter >= 0.0f) {
            s.engine.runSeconds(c.closeAfter, kFrame);
            adstest::tap(s.engine, "RewardedVideoPanel/BtnCloseAd");
        } else {
            // About half a second of video is left here and the label still says 1, so the
            // countdown rounds up. The next 0.6 s cross the end by about 0.1 s, the label turns to
            // the earned text, and after the end card's time the panel closes without a tap.
            s.engine.runSeconds(LocalAdService::kVideoSeconds - 0.5f, kFrame);
            EXPECT_EQ(s.countdown(), "Reward in 1");
            s.engine.runSeconds(0.6f, kFrame);
            EXPECT_EQ(s.countdown(), LocalAdService::kRewardEarned);
            s.engine.runSeconds(LocalAdService::kEndCardSeconds, kFrame);
        }
        s.engine.frame(kFrame);
        // The reward has to come before the close in the watched case and be absent from both
        // early closes, even the one 0.2 s before the end.
        EXPECT_EQ(s.kinds(), c.events);
        EXPECT_FALSE(adstest::shown(s.engine, "RewardedVideoPanel"));
        EXPECT_FALSE(eng::Time::frozen);
        EXPECT_FALSE(audio.held());
        EXPECT_EQ(eng::Time::timeScale, scaleBefore) << "the game's own pause is its own";
    }
}

TEST(LocalAds, TheInterstitialCanBeClosedAfterTwoSecondsOnly) {
    AdsSetting setting{AdFill::Fill};
    Service s;
    s.loadBoth();
    s.ads->showInterstitial();
    s.engine.frame(kFrame);
    ASSERT_TRUE(adstest::shown(s.engine, "InterstitialPanel"));
    // Having no close button is how the service says the ad cannot be closed yet.
    EXPECT_EQ(s.ads->visibleCloseButton(), nullptr);
    // Taking the back press must not close the ad: the panel is checked again further down, and
    // the final event list has a single close.
    EXPECT_TRUE(s.ads->HandleBack()) << "back is taken while it shows";
    s.engine.runSeconds(LocalAdService::kInterstitialCloseAfterSeconds - 0.2f, kFrame);
    EXPECT_EQ(s.ads->visibleCloseButton(), nullptr);
    EXPECT_TRUE(adstest::shown(s.engine, "InterstitialPanel"));
    // From 0.2 s short of the limit to about 0.1 s past it, so the button has to appear inside
    // this step.
    s.engine.runSeconds(0.3f, kFrame);
    ASSERT_NE(s.ads->visibleCloseButton(), nullptr);
    adstest::tap(s.engine, "InterstitialPanel/BtnCloseAd");
    s.engine.frame(kFrame);
    EXPECT_FALSE(adstest::shown(s.engine, "InterstitialPanel"));
    EXPECT_EQ(s.kinds(), (std::vector<Kind>{Kind::InterstitialOpened, Kind::InterstitialClosed}));
    EXPECT_FALSE(eng::Time::frozen);
    EXPECT_FALSE(s.ads->HandleBack()) << "with no ad up the back goes to the game";
}

TEST(LocalAds, APanelGoneWithItsSceneCountsAsClosed) {
    AdsSetting setting{AdFill::Fill};
    Service s;
    s.loadBoth();
    s.ads->showRewardedVideo();
    s.engine.frame(kFrame);
    // Removes the panel without a tap on close, as a scene change would. The service has to notice
    // by itself, or the game would stay frozen with no ad to close.
    eng::Destroy(*s.ads->shownPanel());
    s.engine.runFrames(2, kFrame);
    // No reward is reported, since the video had only just begun.
    EXPECT_EQ(s.kinds(), (std::vector<Kind>{Kind::RewardedOpened, Kind::RewardedStarted, Kind::RewardedClosed}));
    EXPECT_FALSE(eng::Time::frozen);
    EXPECT_EQ(s.ads->shownPanel(), nullptr);
}

}  // namespace
