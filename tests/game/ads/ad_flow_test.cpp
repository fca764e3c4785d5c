// Advertising through the real scenes: the battle's free refill, the menu's
// coins, their failures, the interstitial after every third battle and the
// menu's news panel every two days.
#include <gtest/gtest.h>

#include <chrono>
#include <limits>
#include <string>

#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/platform/LocalClock.h"
#include "engine/platform/PreferenceStore.h"
#include "game/ads/AdsKit.h"
#include "game/ads/AdsManager.h"
#include "game/ads/LocalAdService.h"
#include "game/autoplay/Autoplay.h"
#include "game/battle/AimTutorial.h"
#include "game/battle/ResultsKit.h"
#include "game/battle/ScreensFixture.h"
#include "game/content/StartScenes.h"
#include "game/menu/MenuFixture.h"
#include "game/menu/VideoRewardOffer.h"
#include "support/TempStore.h"

namespace {

using adstest::AdsSetting;
using game::AdFill;
using game::LocalAdService;
using game::VideoRewardOffer;
using screenstest::Battle;

// Real seconds from a video's start until it has closed by itself.
constexpr float kWholeVideo = LocalAdService::kVideoSeconds + LocalAdService::kEndCardSeconds + 0.3f;

// Tests Instance first, so it can be polled while no bridge exists yet; it then simply answers
// false.
bool videoLoaded() { return game::AdsManager::Instance && game::AdsManager::Instance->IsRewardBasedVideoLoaded(); }

// A battle at level 2 whose explosion arrows have just run out: the refill dialog offers them.
void emptyTheExplosionArrows(Battle& b) {
    // Index 1 starts with a single arrow: the first tap selects that kind, ArrowFire spends it,
    // and the second tap finds none left and opens the dialog. A failed ASSERT in here leaves only
    // this helper; the calling test runs on.
    screenstest::start(b, 2, {6, 1, 0, 0, 0, 0});
    screenstest::tap(b, "ArrowGame1");
    b.ui().ArrowFire();
    screenstest::tap(b, "ArrowGame1");
    ASSERT_TRUE(b.shows("RefillArrowScreen"));
    ASSERT_EQ(screenstest::refillDialog(b).arrowID(), 1);
}

TEST(BattleVideo, WatchedToTheEndItRefillsTheOfferedKindFreeClosesTheDialogAndResumes) {
    // Declared before the battle so that it is in force while the battle is built, and is put back
    // only after the battle has been destroyed.
    AdsSetting setting{AdFill::Fill};
    Battle b;
    emptyTheExplosionArrows(b);
    // The dialog holds the battle still; the load runs on real time all the same.
    ASSERT_TRUE(b.runUntil(videoLoaded, 2.0f));
    screenstest::tap(b, "RefillArrowScreen/card/BtnShowRewardAds");
    ASSERT_TRUE(b.shows("RewardedVideoPanel"));
    // Nobody taps the close button here: the time covers the video, its end card and 0.3 s of
    // slack, so the panel has to go by itself.
    b.run(kWholeVideo);
    EXPECT_FALSE(b.shows("RewardedVideoPanel"));
    EXPECT_FALSE(b.shows("RefillArrowScreen"));
    EXPECT_EQ(b.gm().playerData.weapon.Arrows[1], 5) << "the bow's capacity for a special kind";
    EXPECT_EQ(b.gm().playerData.Coins, 100) << "at no cost";
    // The saved profile is compared as well as the one in memory, so a refill that was never
    // written out fails here.
    EXPECT_EQ(screenstest::stored().weapon.Arrows[1], 5);
    // The battle can be held in two separate ways, by a time scale of 0 and by the frozen flag;
    // both must be released before play goes on.
    EXPECT_EQ(eng::Time::timeScale, 1.0f);
    EXPECT_FALSE(eng::Time::frozen);
    EXPECT_TRUE(b.gm().IsCanShoot);
    // The bridge has asked for the next video.
    EXPECT_TRUE(b.runUntil(videoLoaded, 2.0f));
}

TEST(BattleVideo, TheAimHandStaysAwayWhileThePanelShowsThoughTheRewardResumesTheBattle) {
    AdsSetting setting{AdFill::Fill};
    Battle b;
    // Index 1 is empty from the start, unlike in emptyTheExplosionArrows, so the dialog can be
    // reached without a shot, which would end the state the aim hand needs.
    screenstest::start(b, 2, {6, 0, 0, 0, 0, 0});
    const auto handShown = [] { return game::AimTutorial::Instance && game::AimTutorial::Instance->handShown(); };
    ASSERT_TRUE(b.runUntil(videoLoaded, 2.0f));
    ASSERT_TRUE(handShown()) << "a profile that has never fired is taught";
    screenstest::tap(b, "ArrowGame1");  // none left: the refill dialog, with no shot fired
    ASSERT_TRUE(b.shows("RefillArrowScreen"));
    screenstest::tap(b, "RefillArrowScreen/card/BtnShowRewardAds");
    ASSERT_TRUE(b.shows("RewardedVideoPanel"));
    bool resumedUnderThePanel = false, handUnderThePanel = false;
    // The predicate serves as a probe: each check samples both flags while the panel is up, and
    // the wait ends once the panel has gone. A panel still up after kWholeVideo fails the ASSERT.
    ASSERT_TRUE(b.runUntil(
        [&] {
            // Returns before sampling, so a hand that comes back together with the panel's closing
            // is not counted as shown under it.
            if (!b.shows("RewardedVideoPanel")) return true;
            resumedUnderThePanel |= eng::Time::timeScale > 0.0f;
            handUnderThePanel |= handShown();
            return false;
        },
        kWholeVideo));
    EXPECT_TRUE(resumedUnderThePanel) << "the reward resumes the battle before its end card goes";
    EXPECT_FALSE(handUnderThePanel);
    b.run(0.1f);
    EXPECT_TRUE(handShown()) << "back with play";
}

// The battle's dialog gives the same line for no fill and for no network, while the menu's coin
// screen tells the two apart. An early close is the player's own choice and leaves no message.
TEST(BattleVideo, NoVideoOrOneClosedEarlyLeavesTheDialogAsItWas) {
    const struct {
        AdFill fill;
        bool closeEarly;
        const char* message;  // on the dialog's message line; empty: the line stays hidden
    } cases[] = {
        {AdFill::NoFill, false, "content is not available, Try later"},
        {AdFill::Offline, false, "content is not available, Try later"},
        {AdFill::Fill, true, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.fill));
        AdsSetting setting{c.fill};
        Battle b;
        emptyTheExplosionArrows(b);
        // A fixed wait, not a wait for videoLoaded, because two of the three cases never get a
        // video.
        b.run(LocalAdService::kLoadSeconds + 0.1f);
        screenstest::tap(b, "RefillArrowScreen/card/BtnShowRewardAds");
        // closeEarly doubles as the expectation that a panel opens: only the case with a fill has
        // a video to close.
        EXPECT_EQ(b.shows("RewardedVideoPanel"), c.closeEarly);
        if (c.closeEarly) {
            b.run(2.0f);
            screenstest::tap(b, "RewardedVideoPanel/BtnCloseAd");
            b.run(0.5f);
        }
        EXPECT_TRUE(b.shows("RefillArrowScreen"));
        EXPECT_EQ(b.shows("RefillArrowScreen/card/errorMsg"), *c.message != '\0');
        if (*c.message) {
            EXPECT_EQ(screenstest::text(b, "RefillArrowScreen/card/errorMsg"), c.message);
        }
        EXPECT_EQ(b.gm().playerData.weapon.Arrows[1], 0);
        // In the early-close case this also shows that closing the video does not resume the
        // battle: the scale stays 0 until the dialog itself goes.
        EXPECT_EQ(eng::Time::timeScale, 0.0f) << "the dialog still holds the battle";
        EXPECT_FALSE(eng::Time::frozen);
    }
}

// The menu's coin screen, open, with the video loaded when the setting fills.
void openCoinScreen(menutest::Menu& m) {
    m.tapAndSettle("BtnStore");
    ASSERT_TRUE(m.shown("StoreScreen/card/VideoOffer/BtnShowVideoAd"));
}

TEST(MenuVideo, WatchedToTheEndItAddsAHundredCoinsOnceWithItsMessage) {
    AdsSetting setting{AdFill::Fill};
    menutest::Menu m;
    openCoinScreen(m);
    m.tap("BtnShowVideoAd");
    ASSERT_TRUE(m.shown("RewardedVideoPanel"));
    m.run(kWholeVideo);
    EXPECT_FALSE(m.shown("RewardedVideoPanel"));
    EXPECT_EQ(m.text("tCoin"), "200");
    // The label and the saved profile are checked apart: 100 coins at the start plus 100 for the
    // video make 200 in both.
    EXPECT_EQ(menutest::stored().Coins, 200);
    EXPECT_TRUE(m.shown("MsgBox"));
    EXPECT_EQ(m.text("tmMsg"), "100 Coins\nSucessfully added");
    m.run(VideoRewardOffer::kMessageSeconds + 0.1f);
    EXPECT_FALSE(m.shown("MsgBox")) << "the message goes after 2 s";
    EXPECT_EQ(menutest::stored().Coins, 200) << "once";
}

TEST(MenuVideo, AFullPurseStaysFull) {
    AdsSetting setting{AdFill::Fill};
    game::PlayerData rich;
    // Leaves room for 40 coins when the reward is 100, so a plain addition would overflow int by
    // 60. The sum has to stop at the maximum.
    rich.Coins = std::numeric_limits<int>::max() - 40;
    menutest::Menu m{rich};
    openCoinScreen(m);
    m.tap("BtnShowVideoAd");
    m.run(kWholeVideo);
    EXPECT_EQ(menutest::stored().Coins, std::numeric_limits<int>::max());
}

TEST(MenuVideo, WithoutAVideoOrNetworkOrWatchedToItsEndNoCoins) {
    const struct {
        AdFill fill;
        bool closeEarly;
        const char* message;  // empty: none shows
    } cases[] = {
        {AdFill::NoFill, false, "Video ad is not Available\nPlease after sometimes"},
        {AdFill::Offline, false, "Please Check your\nnetwork connection"},
        {AdFill::Fill, true, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.fill));
        // The setting answers the menu's network test too, which is how the Offline case gets the
        // connection message instead of the one for a missing video.
        AdsSetting setting{c.fill};
        menutest::Menu m;
        openCoinScreen(m);
        m.tap("BtnShowVideoAd");
        EXPECT_EQ(m.shown("RewardedVideoPanel"), c.closeEarly) << "offline, no ad is asked for";
        if (c.closeEarly) {
            m.run(1.0f);
            m.tap("RewardedVideoPanel/BtnCloseAd");
            m.run(0.5f);
        }
        EXPECT_EQ(m.shown("MsgBox"), *c.message != '\0');
        if (*c.message) {
            EXPECT_EQ(m.text("tmMsg"), c.message);
        }
        EXPECT_EQ(m.text("tCoin"), "100");
        EXPECT_EQ(menutest::stored().Coins, 100);
    }
}

TEST(Interstitial, EveryThirdFinishedBattleShowsOneThatClosesAfterTwoSecondsOnly) {
    AdsSetting setting{AdFill::Fill};
    // The count of finished battles outlives each Battle built in the loop, so it is cleared
    // first; otherwise battles from earlier tests would shift which one is the third.
    resultstest::resetPacing();
    for (int battle = 1; battle <= 6; ++battle) {
        SCOPED_TRACE("battle " + std::to_string(battle));
        Battle b;
        // The flag alternates with the battle number: battle 3 passes true and battle 6 false, so
        // the interstitial is seen after both kinds of ending.
        resultstest::endBattle(b, battle % 2 == 1, {});
        ASSERT_TRUE(resultstest::waitForResults(b));
        const bool third = battle % 3 == 0;
        ASSERT_EQ(b.shows("InterstitialPanel"), third);
        if (!third) continue;
        // The bot is the player here: it taps the close button once it shows.
        b.scene().createObject("Bot").addComponent<game::AutoplayBot>();
        EXPECT_TRUE(eng::Time::frozen) << "the results stand still under it";
        // Stops 0.3 s short of the moment the close button may show, where the panel must still be
        // up despite the bot. The next 0.6 s ends 0.3 s past that moment, which leaves the bot
        // time to tap.
        b.run(LocalAdService::kInterstitialCloseAfterSeconds - 0.3f);
        EXPECT_TRUE(b.shows("InterstitialPanel"));
        b.run(0.6f);
        EXPECT_FALSE(b.shows("InterstitialPanel"));
        EXPECT_FALSE(eng::Time::frozen);
        EXPECT_EQ(eng::Time::timeScale, 1.0f);
    }
}

// A second visit of the menu on the same profile, `stored` under "AdsTime" when it starts.
struct Visit {
    bool newsShown = false;
    std::string adsTime;
    std::string subtitle;
};
// The time is stored before the scene loads, because the menu decides about the panel as it
// starts. The two frames let the new scene come up before its state is read back.
Visit revisit(menutest::Menu& m, const std::string& stored) {
    (void)eng::PreferenceStore::current().setText(game::PlayerConfig::AdsTimeKey, stored);
    eng::SceneManager::loadScene("Menu");
    m.engine().runFrames(2, menutest::kFrame);
    return {m.shown("NewGameScreen"), eng::PreferenceStore::current().getText(game::PlayerConfig::AdsTimeKey).value_or(""),
            m.text("NewGameScreen/tSubtitle")};
}

TEST(NewsPanel, ShowsOnceTheLastShowingIsTwoWholeDaysOld) {
    using namespace std::chrono;
    // The clock is held at a fixed moment, so the time the menu stores can be compared with
    // nowText as exact text.
    const eng::LocalTime now = eng::LocalClock::parse("2026-06-10 12:00:00").value();
    const testsupport::ScopedClock clock(now);
    const std::string nowText = eng::LocalClock::format(now);
    // The limit is 48 hours, inclusive: 47 is too early and 48 is enough. A time in the future
    // gives a negative age and so shows nothing, while text that cannot be parsed counts as due
    // and is replaced by the current time.
    const struct {
        const char* name;
        std::string stored;
        bool shown;
    } cases[] = {
        {"1 day 23 h", eng::LocalClock::format(now - hours(47)), false},
        {"2 days", eng::LocalClock::format(now - hours(48)), true},
        {"clock set back a day", eng::LocalClock::format(now + hours(24)), false},
        {"unreadable", "next tuesday", true},
    };
    // One menu serves the whole test. Its first start has no stored time, which is the new
    // installation; each later visit reloads the scene on the same profile.
    menutest::Menu m;
    EXPECT_TRUE(m.shown("NewGameScreen")) << "a new installation sees it first";
    EXPECT_EQ(m.text("NewGameScreen/tTitle"), "WELCOME, ARCHER");
    game::handleBack();
    EXPECT_FALSE(m.shown("NewGameScreen")) << "back on the home screen closes it";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Visit v = revisit(m, c.stored);
        EXPECT_EQ(v.newsShown, c.shown);
        // A visit that shows nothing must leave the stored text untouched; moving it on each visit
        // would keep pushing the next showing away for a player who comes daily.
        EXPECT_EQ(v.adsTime, c.shown ? nowText : c.stored) << "moved to now exactly when shown";
    }
    // 72 hours are counted as 3 whole days in the subtitle.
    EXPECT_EQ(revisit(m, eng::LocalClock::format(now - hours(24 * 3))).subtitle,
              "You were away for 3 days. Here is what waits:");
}

}  // namespace
