// The daily missions through the real "Menu" scene: the countdown, the three
// missions' looks and the menu's marker, the claim and its saves, the 24-hour
// reset and what a clock that jumps does to it.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "engine/platform/LocalClock.h"
#include "engine/platform/PreferenceStore.h"
#include "game/menu/MissionUI.h"
#include "game/profile/PlayerConfig.h"
#include "game/profile/RecordJson.h"
#include "support/TempStore.h"
#include "MenuFixture.h"

using game::MissionData;
using game::MissionUI;
using game::PlayerConfig;
using game::PlayerData;
using menutest::Menu;
using menutest::stored;
using std::chrono::days;
using std::chrono::hours;
using std::chrono::minutes;
using std::chrono::seconds;
using testsupport::ScopedClock;

namespace {

// Far from any change of summer time, so a day is 24 hours of the local clock.
const eng::LocalTime kStart = std::chrono::sys_days{std::chrono::February / 10 / 2026} + hours{10};

std::string dated(eng::LocalTime t) { return eng::LocalClock::format(t); }

// The counts feed rows 0, 1 and 2 in this order, against goals of 50, 50 and 3. The claim flags
// keep their defaults, so a test that needs a claimed mission sets the flag afterwards.
MissionData record(int arrows, int kills, int levels, eng::LocalTime date = kStart) {
    MissionData data;
    data.ArrowShoot = arrows;
    data.KillEnemies = kills;
    data.NewLeves = levels;
    data.DateTime = dated(date);
    return data;
}

MissionData storedMissions() { return PlayerConfig::GetMissionData(); }

// A new visit of the menu (as after a battle) that finds `mission` stored.
void revisit(Menu& m, const MissionData& mission) {
    // The record goes in before the load because the menu looks at it while it starts.
    PlayerConfig::SetMissionData(mission);
    ASSERT_TRUE(eng::SceneManager::loadNow("Menu"));
    m.engine().frame(menutest::kFrame);
}

// Rows count from 0 but the record's claim flags from 1, so row 0 goes with Mission1Claim.
std::string row(int mission) { return "Mission" + std::to_string(mission); }

// Which look mission `m` shows; "several" or "none" when not exactly one.
std::string look(Menu& m, int mission) {
    const bool locked = m.shown(row(mission) + "/LockBtn");
    const bool claim = m.shown(row(mission) + "/UnlockBtn");
    const bool done = m.shown(row(mission) + "/CompleteBtn");
    // The bools add up as integers: 1 means a single look, 2 or 3 give "several" and 0 gives
    // "none". A plain chain of ifs would hide two looks shown together.
    if (locked + claim + done != 1) return locked + claim + done ? "several" : "none";
    return locked ? "locked" : claim ? "claimable" : "claimed";
}

std::string timer(Menu& m) { return m.text("tTimer"); }
std::string line(const char* hms) { return std::string(MissionUI::kTimerPrefix) + hms; }

float bar(Menu& m, int mission) {
    auto* go = m.find(row(mission) + "/StatusBar");
    auto* image = go ? go->getComponent<eng::ui::Image>() : nullptr;
    // A missing object or image gives -1, which no case expects as a fill, so it can't pass for an
    // empty bar.
    return image ? image->fillAmount() : -1.0f;
}

void openMissions(Menu& m) { m.tapAndSettle("BtnMission"); }

}  // namespace

TEST(MissionCountdown, AFirstRunDatesTheRecordNowAndCountsDownFromTheFullPeriod) {
    // The clock is fixed before the menu exists, since the menu's start dates the new record from
    // it.
    ScopedClock clock(kStart);
    Menu m;
    EXPECT_EQ(storedMissions().DateTime, dated(kStart)) << "the menu's start created and stored the record";
    openMissions(m);
    // The full period is 24 hours: 23 h + 59 min + 60 s = 86400 s.
    EXPECT_EQ(timer(m), line("23:59:60"));

    // The seconds field counts 60..01: a whole minute reads 60, never 00.
    const struct {
        // Time since kStart, not since the previous case. After 61 s, 86339 s remain, which is
        // 23:58:59; after 60 s, 86340 s remain, and the whole minute is written 23:58:60 rather
        // than 23:59:00.
        seconds since;
        const char* shown;
    } cases[] = {
        {seconds{1}, "23:59:59"},           {seconds{59}, "23:59:01"},
        {seconds{60}, "23:58:60"},          {seconds{61}, "23:58:59"},
        {hours{1} + seconds{61}, "22:58:59"}, {hours{23} + minutes{59} + seconds{59}, "00:00:01"},
    };
    for (const auto& c : cases) {
        eng::LocalClock::setNow(kStart + c.since);
        m.engine().frame(menutest::kFrame);
        EXPECT_EQ(timer(m), line(c.shown)) << c.since.count() << " s after the date";
    }
}

TEST(MissionLooks, EachMissionShowsItsCountBarAndExactlyOneLook) {
    ScopedClock clock(kStart);
    const struct {
        MissionData data;
        const char* status[3];
        // The bar is count over goal, held at 1: 49/50 gives 0.98, while 120/50 gives a full bar
        // although the text still says 120.
        float fill[3];
        const char* looks[3];
        // True when at least one of the three looks is claimable; a mission that is already
        // claimed doesn't count.
        bool marker;
    } cases[] = {
        {record(49, 0, 0), {"49/50", "0/50", "0/3"}, {0.98f, 0, 0}, {"locked", "locked", "locked"}, false},
        {record(50, 0, 0), {"50/50", "0/50", "0/3"}, {1, 0, 0}, {"claimable", "locked", "locked"}, true},
        {record(0, 120, 2), {"0/50", "120/50", "2/3"}, {0, 1, 2.0f / 3}, {"locked", "claimable", "locked"}, true},
        {[] {
             MissionData d = record(50, 120, 3);
             d.Mission1Claim = d.Mission2Claim = d.Mission3Claim = true;
             return d;
         }(),
         {"50/50", "120/50", "3/3"}, {1, 1, 1}, {"claimed", "claimed", "claimed"}, false},
        {[] {
             // Row 0 is flagged as claimed at 10 of 50 and stays locked; row 2 has 4 levels
             // against a goal of 3, so its reward alone lights the marker.
             MissionData d = record(10, 3, 4);
             d.Mission1Claim = true;  // a claim flag alone does not make a mission done
             return d;
         }(),
         {"10/50", "3/50", "4/3"}, {0.2f, 0.06f, 1}, {"locked", "locked", "claimable"}, true},
    };
    for (const auto& c : cases) {
        Menu m;
        revisit(m, c.data);
        const std::string what = game::toJson(c.data);
        EXPECT_EQ(m.shown("NotiIcon"), c.marker) << what << ": the marker at the menu's start";
        openMissions(m);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(m.text(row(i) + "/tStatus" + std::to_string(i)), c.status[i]) << what;
            EXPECT_NEAR(bar(m, i), c.fill[i], 1e-5f) << what << " mission " << i;
            EXPECT_EQ(look(m, i), c.looks[i]) << what << " mission " << i;
        }
        // Each row's price is read from a different look's button. In the first case, with all
        // rows locked, two of these buttons are hidden, and their text has to be right all the
        // same.
        EXPECT_EQ(m.text(row(0) + "/LockBtn/tPrice"), "50");
        EXPECT_EQ(m.text(row(1) + "/UnlockBtn/tPrice"), "100");
        EXPECT_EQ(m.text(row(2) + "/CompleteBtn/tPrice"), "150");
    }
}

TEST(MissionClaim, ClaimingCreditsTheCoinsStoresBothRecordsAndHappensOncePerPeriod) {
    ScopedClock clock(kStart);
    PlayerData player;
    player.Coins = 100;
    Menu m(player);
    revisit(m, record(50, 7, 0));
    openMissions(m);
    ASSERT_EQ(look(m, 0), "claimable");
    m.tap(row(0) + "/UnlockBtn");
    EXPECT_EQ(m.text("tCoin"), "150");
    EXPECT_EQ(look(m, 0), "claimed");
    EXPECT_FALSE(m.shown("NotiIcon"));
    EXPECT_EQ(stored().Coins, 150) << "the coins are on disk at once";
    MissionData after = storedMissions();
    EXPECT_TRUE(after.Mission1Claim);
    EXPECT_FALSE(after.Mission2Claim || after.Mission3Claim);
    EXPECT_EQ(after.KillEnemies, 7);
    EXPECT_EQ(after.DateTime, dated(kStart)) << "a claim does not move the period";

    // Not again: neither by the handler, nor on the next visit.
    m.menu().MissionScreen->getComponent<MissionUI>()->BtnClaimMissionCoins(0);
    // The claimed look hides the button, so the handler was called directly. A second reward would
    // make 200.
    EXPECT_EQ(stored().Coins, 150);
    revisit(m, storedMissions());
    openMissions(m);
    EXPECT_EQ(look(m, 0), "claimed");
    EXPECT_FALSE(m.shown("NotiIcon"));

    // The next period: locked again, and claimable once reached again.
    eng::LocalClock::setNow(kStart + days{1} + minutes{5});
    m.engine().frame(menutest::kFrame);
    EXPECT_EQ(look(m, 0), "locked");
    // Starting from the record the reset has just stored keeps its new date. With the old date,
    // more than 24 hours back, the visit would reset the count again.
    MissionData next = storedMissions();
    next.ArrowShoot = 64;  // a battle counted them and stored the record
    revisit(m, next);
    openMissions(m);
    ASSERT_EQ(look(m, 0), "claimable");
    m.tap(row(0) + "/UnlockBtn");
    EXPECT_EQ(stored().Coins, 200);
    EXPECT_TRUE(storedMissions().Mission1Claim);
}

TEST(MissionClaim, TheMarkerStaysWhileAnotherRewardWaits) {
    ScopedClock clock(kStart);
    Menu m;
    revisit(m, record(50, 50, 3));
    EXPECT_TRUE(m.shown("NotiIcon"));
    openMissions(m);
    const struct {
        // Claimed out of row order, with the coins running on from the default 100: 100 + 100 =
        // 200, then + 50 = 250, then + 150 = 400.
        int mission;
        int coins;
        bool marker;
    } claims[] = {{1, 200, true}, {0, 250, true}, {2, 400, false}};
    for (const auto& c : claims) {
        m.tap(row(c.mission) + "/UnlockBtn");
        EXPECT_EQ(stored().Coins, c.coins) << "after claiming mission " << c.mission;
        EXPECT_EQ(m.shown("NotiIcon"), c.marker) << "after claiming mission " << c.mission;
    }
    m.tapAndSettle("MissionScreen/card/BtnBack");
    EXPECT_FALSE(m.shown("NotiIcon"));
}

TEST(MissionReset, NothingResetsBeforeTwentyFourHoursAndThenEverythingDoes) {
    ScopedClock clock(kStart);
    Menu m;
    MissionData old = record(50, 120, 1);
    // With row 0 claimed, row 1 claimable and row 2 at 1 of 3, each of the three looks is on
    // screen when the period ends.
    old.Mission1Claim = true;
    revisit(m, old);
    openMissions(m);
    ASSERT_EQ(look(m, 0), "claimed");
    ASSERT_EQ(look(m, 1), "claimable");

    eng::LocalClock::setNow(kStart + hours{23} + minutes{59} + seconds{59});
    m.engine().frame(menutest::kFrame);
    EXPECT_EQ(timer(m), line("00:00:01"));
    EXPECT_EQ(storedMissions(), old) << "nothing resets a second before the end";
    EXPECT_EQ(look(m, 1), "claimable");

    // The screen is open while the period ends: the old looks go, the marker too.
    eng::LocalClock::setNow(kStart + hours{24});
    m.engine().frame(menutest::kFrame);
    EXPECT_EQ(timer(m), line("23:59:60")) << "the new period starts at the reset";
    const char* zero[] = {"0/50", "0/50", "0/3"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(m.text(row(i) + "/tStatus" + std::to_string(i)), zero[i]);
        EXPECT_EQ(bar(m, i), 0.0f);
        EXPECT_EQ(look(m, i), "locked") << "mission " << i;
    }
    // Row 1's reward was still waiting: it is lost with its period, not carried over.
    EXPECT_FALSE(m.shown("NotiIcon"));
    EXPECT_EQ(storedMissions(), record(0, 0, 0, kStart + hours{24})) << "a fresh record dated now is stored";
}

// What a device clock that jumps does to a period that began at kStart with the
// first mission reached, unclaimed.
TEST(MissionReset, AClockThatJumpsOrADateThatDoesNotReadTable) {
    const struct {
        const char* name;
        const char* storedDate;     // nullptr: kStart
        eng::LocalTime now;
        bool reset;                 // the progress is gone
        // With the clock one hour back, 25 hours remain until the period's end; the label stops at
        // the full 24 and the stored date stays at kStart.
        const char* timer;
        eng::LocalTime periodFrom;  // the stored record's date afterwards
    } cases[] = {
        {"set back one hour", nullptr, kStart - hours{1}, false, "23:59:60", kStart},
        {"set back one day", nullptr, kStart - days{1}, false, "23:59:60", kStart},
        {"set forward two days", nullptr, kStart + days{2}, true, "23:59:60", kStart + days{2}},
        {"unreadable date", "10/02/2026 10:00", kStart, false, "23:59:60", kStart},
        {"unreadable date, a day later", "never", kStart + days{1}, false, "23:59:60", kStart + days{1}},
    };
    for (const auto& c : cases) {
        ScopedClock clock(kStart);
        Menu m;
        MissionData data = record(50, 9, 0);
        // An unreadable date can't tell how old the counts are, so they are kept and the period
        // starts anew at the present time, even in the case set a day later.
        if (c.storedDate) data.DateTime = c.storedDate;
        // The first menu starts at kStart and the clock jumps before the second visit, so the
        // start of that visit is what meets the jump.
        eng::LocalClock::setNow(c.now);
        revisit(m, data);
        openMissions(m);
        EXPECT_EQ(timer(m), line(c.timer)) << c.name;
        const MissionData now = storedMissions();
        EXPECT_EQ(now.DateTime, dated(c.periodFrom)) << c.name;
        EXPECT_EQ(now.ArrowShoot, c.reset ? 0 : 50) << c.name;
        EXPECT_EQ(look(m, 0), c.reset ? "locked" : "claimable") << c.name;
        EXPECT_EQ(m.shown("NotiIcon"), !c.reset) << c.name;
        // The record's text from before its date was replaced is kept under the key plus ".bad"; a
        // readable record leaves no such entry.
        const auto bad = eng::PreferenceStore::current().get(std::string(PlayerConfig::MissionDataKey) + ".bad");
        if (c.storedDate) EXPECT_EQ(bad.text, game::toJson(data)) << c.name << ": the bad text is kept aside";
        else EXPECT_EQ(bad.kind, eng::PreferenceStore::Entry::Kind::absent) << c.name;
    }
}

// A clock set back gives no free period: the period still ends 24 hours after
// the record's date, and the countdown comes back to the real remainder.
TEST(MissionReset, AfterTheClockIsSetBackThePeriodStillEndsADayAfterItsDate) {
    ScopedClock clock(kStart);
    Menu m;
    revisit(m, record(50, 0, 0));
    openMissions(m);
    const struct {
        eng::LocalTime now;
        // What remains until kStart + 24 hours, held at one full day. Two hours in, 22 hours
        // remain, written 21:59:60; at 23:30, 30 minutes remain, written 00:29:60.
        const char* timer;
        bool reset;
    } steps[] = {
        {kStart - days{1}, "23:59:60", false},           {kStart - seconds{1}, "23:59:60", false},
        {kStart + hours{2}, "21:59:60", false},          {kStart + hours{23} + minutes{30}, "00:29:60", false},
        {kStart + days{1}, "23:59:60", true},
    };
    // One open screen goes through the steps in this order, first back and then forward, so a date
    // moved by the setback would show in the later remainders.
    for (const auto& s : steps) {
        eng::LocalClock::setNow(s.now);
        m.engine().frame(menutest::kFrame);
        EXPECT_EQ(timer(m), line(s.timer)) << dated(s.now);
        EXPECT_EQ(storedMissions().ArrowShoot, s.reset ? 0 : 50) << dated(s.now);
    }
}
