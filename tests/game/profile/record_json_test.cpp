// The stored text of the saved records: the exact default lines, round trips,
// old records without newer members, and text that is not a record.
#include <gtest/gtest.h>

#include <climits>
#include <functional>

#include "game/profile/RecordJson.h"
#include "support/DefaultRecords.h"
#include "support/TempStore.h"

using namespace game;
using testsupport::defaultPlayerLine;

namespace {

// Compares records with literal JSON in both directions. toJson() has to give exact lines, while
// fromJson() gives a record, mended where members do not fit, or nullopt when the text as a whole
// is no record. Its optional flag tells whether something was mended. Table-driven cases share one
// set of checks, and mended records are written and read again to show that a second pass changes
// nothing. Mission defaults take their date from the clock, so tests that expect this moment fix
// the clock first.
const eng::LocalTime someMoment = std::chrono::sys_days{std::chrono::December / 23 / 2026} + std::chrono::hours{4};

}  // namespace

TEST(RecordJson, DefaultRecordsAreTheseExactLines) {
    // Has to be in place before MissionData{} is built below, since the default record takes its
    // date from the clock.
    testsupport::ScopedClock clock(someMoment);
    const std::string missionDate = eng::LocalClock::format(someMoment);
    // The text is compared as a whole, so renaming or reordering a member, or changing its
    // default, fails here. Records already stored are read by these member names.
    EXPECT_EQ(toJson(PlayerData{}), defaultPlayerLine);
    EXPECT_EQ(toJson(SettingData{}), R"({"IsSound":true,"IsMusic":true,"IsBlood":false,"Language":"English"})");
    // The list starts empty and grows with its entries, unlike the weapon's arrays, which have a
    // fixed number of kinds.
    EXPECT_EQ(toJson(ChallengesData{}), R"({"IsCompleted":[]})");
    EXPECT_EQ(toJson(MissionData{}), R"({"ArrowShoot":0,"KillEnemies":0,"NewLeves":0,"Mission1Claim":false,)"
                                     R"("Mission2Claim":false,"Mission3Claim":false,"DateTime":")" +
                                         missionDate + R"("})");
    EXPECT_EQ(toJson(AchiementPData{}),
              R"({"NormalArrowFire":0,"ExplosionArrowFire":0,"FrozenArrowFire":0,"ThreeArrowFire":0,)"
              R"("FireArrowFire":0,"SparkArrowFire":0,"KillEnemy":0,"OskunArrowFire":0,"TarselArrowFire":0,)"
              R"("OskunKillEnemy":0,"TarselKillEnemy":0,"HeadShot":0,"ChestShot":0,"LegShot":0,"IsCompleted":[]})");
}

TEST(RecordJson, EveryFieldRoundTrips) {
    // The values below differ from the defaults where a lost member should show, and stay within
    // the accepted ranges; a value out of range would be mended on reading and break the
    // comparison.
    PlayerData player;
    player.ExperienceLevel = 12;
    // The largest int has to pass unchanged; only values beyond it are brought back to it.
    player.ExperiencePoints = INT_MAX;
    player.Coins = 5;
    player.ArrowFire = 1;
    player.EnemyHits = 2;
    player.CurrentLevel = 29;
    player.CurrentPlayer = 2;
    player.weapon = {.CurrentBow = 5,
                     .Arrows = {0, 1, 2, 3, 4, INT_MAX},
                     .Traps = {7, 8, 9},
                     .BowPurchaseStatus = {true, true, false, true, false, true}};
    player.IsMirova = true;
    player.IsTarsel = true;
    player.MirovaCoin = 1;
    player.TarselCoin = 2;
    player.IsSound = false;
    player.IsMusic = false;
    EXPECT_EQ(fromJson<PlayerData>(toJson(player)), player);

    // The language name is split into two literals because a hex escape takes every hex digit that
    // follows: the "a" of "ais" would otherwise become part of \xa7. The quotes, backslash and tab
    // need escaping in JSON.
    const SettingData settings{.IsSound = false, .IsMusic = false, .IsBlood = true,
                               .Language = "Fran\xc3\xa7" "ais \"quoted\" \\ tab\t"};
    EXPECT_EQ(fromJson<SettingData>(toJson(settings)), settings);

    const ChallengesData challenges{.IsCompleted = {false, true, true, false}};
    EXPECT_EQ(fromJson<ChallengesData>(toJson(challenges)), challenges);
    EXPECT_EQ(toJson(challenges), R"({"IsCompleted":[false,true,true,false]})");

    const MissionData mission{.ArrowShoot = 31, .KillEnemies = 17, .NewLeves = 2, .Mission1Claim = true,
                              .Mission2Claim = false, .Mission3Claim = true, .DateTime = "2026-12-23 04:54:15"};
    EXPECT_EQ(fromJson<MissionData>(toJson(mission)), mission);

    AchiementPData achievements;
    int counter = 1;
    // Each counter gets its own value, from 1000 to 14000, so two members swapped in writing or
    // reading would show. A counter missing from this list stays at 0 on both sides, and its loss
    // would go unnoticed.
    for (int* field : {&achievements.NormalArrowFire, &achievements.ExplosionArrowFire, &achievements.FrozenArrowFire,
                       &achievements.ThreeArrowFire, &achievements.FireArrowFire, &achievements.SparkArrowFire,
                       &achievements.KillEnemy, &achievements.OskunArrowFire, &achievements.TarselArrowFire,
                       &achievements.OskunKillEnemy, &achievements.TarselKillEnemy, &achievements.HeadShot,
                       &achievements.ChestShot, &achievements.LegShot})
        *field = counter++ * 1000;
    achievements.IsCompleted = {true, false, true};
    EXPECT_EQ(fromJson<AchiementPData>(toJson(achievements)), achievements);
}

TEST(RecordJson, MissingMembersKeepTheirDefaultsAndUnknownOnesAreIgnored) {
    // A player record from before the sound switches and Tarsel existed, with a
    // price of its own, and a weapon from before the bows.
    const auto old = fromJson<PlayerData>(
        R"({"ExperienceLevel":3,"Coins":450,"CurrentPlayer":1,"weapon":{"CurrentBow":0,"Arrows":[12,0,1,0,0,0]},)"
        R"("IsMirova":true,"MirovaCoin":1500,"FutureMember":{"x":[1]}})");
    ASSERT_TRUE(old);
    // Starts from the defaults, so each member the old text lacks has to come back as its default,
    // including the weapon's traps and bows.
    PlayerData expected;
    expected.ExperienceLevel = 3;
    expected.Coins = 450;
    expected.CurrentPlayer = 1;
    expected.weapon.Arrows = {12, 0, 1, 0, 0, 0};
    expected.IsMirova = true;
    expected.MirovaCoin = 1500;  // the price it was created with stays
    EXPECT_EQ(*old, expected);

    // An empty object is a record with every member missing, not a text to refuse.
    EXPECT_EQ(fromJson<SettingData>("{}"), SettingData{});
    EXPECT_EQ(fromJson<AchiementPData>(R"({"HeadShot":4})")->HeadShot, 4);

    testsupport::ScopedClock clock(someMoment);
    const auto undated = fromJson<MissionData>(R"({"ArrowShoot":5})");
    ASSERT_TRUE(undated);
    EXPECT_EQ(undated->ArrowShoot, 5);
    EXPECT_EQ(undated->DateTime, eng::LocalClock::format(someMoment)) << "a record without a date starts now";
}

TEST(RecordJson, TextThatIsNotARecordIsRefused) {
    // The brackets balance, so depth is a reason of its own to refuse this text. A reader that
    // recursed without a limit could run out of stack on it.
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    // Here the nesting sits inside a known member. The whole text is refused, instead of only that
    // member taking its default.
    const std::string deepMember = R"({"IsCompleted":)" + std::string(5000, '[') + std::string(5000, ']') + "}";
    const struct {
        const char* what;
        std::string text;
    } playerCases[] = {
        {"not JSON", "Coins=100"},
        {"cut short", std::string(defaultPlayerLine).substr(0, 80)},
        {"trailing text", std::string(defaultPlayerLine) + "x"},
        {"an array", "[1,2,3]"},
        {"a string", R"("player")"},
        {"null", "null"},
        {"nested far too deep", deep},
        {"invalid UTF-8", "{\"Coins\":100,\"x\":\"\xff\xfe\"}"},
    };
    // nullopt, unlike a record full of defaults, lets the caller tell unreadable text from a
    // record that happens to hold them.
    for (const auto& c : playerCases)
        EXPECT_EQ(fromJson<PlayerData>(c.text), std::nullopt) << c.what;
    EXPECT_EQ(fromJson<ChallengesData>(deepMember), std::nullopt);
}

TEST(RecordJson, EachMemberIsReadOnItsOwnAndWhatDoesNotFitTakesASoundValue) {
    // Every case keeps Coins 450 and ExperienceLevel 3 beside the member that does not fit.
    const auto player = [](const std::string& members) {
        // The members follow a comma, so an empty string would leave invalid JSON.
        return R"({"ExperienceLevel":3,"Coins":450,)" + members + "}";
    };
    const auto with = [](const std::function<void(PlayerData&)>& change) {
        PlayerData d;
        d.ExperienceLevel = 3;
        d.Coins = 450;
        change(d);
        return d;
    };
    // Two rules run through the table. A value of the wrong type takes the member's default, while
    // a whole number out of range moves to the nearest bound: 2147483648 becomes INT_MAX and -7
    // becomes 0. A hero or bow that does not exist becomes the first one.
    const struct {
        const char* what;
        std::string text;
        PlayerData expected;
        bool repaired;
    } cases[] = {
        {"a number as text takes the default", player(R"("EnemyHits":"100")"), with([](PlayerData&) {}), true},
        {"a fraction takes the default", player(R"("ArrowFire":1.5)"), with([](PlayerData&) {}), true},
        {"a boolean as a number", player(R"("IsMirova":1)"), with([](PlayerData&) {}), true},
        {"null for a number", player(R"("MirovaCoin":null)"), with([](PlayerData&) {}), true},
        {"beyond 32 bits is the largest", player(R"("ExperiencePoints":2147483648)"),
         with([](PlayerData& d) { d.ExperiencePoints = INT_MAX; }), true},
        {"a negative count is 0", player(R"("ArrowFire":-7,"weapon":{"Arrows":[-1,5,5,5,5,5],"Traps":[0,-2,1]})"),
         with([](PlayerData& d) {
             // Entries are mended one by one: only the -1 becomes 0 and the five others stay 5, as
             // [0,-2,1] becomes {0, 0, 1} below.
             d.weapon.Arrows[0] = 0;
             d.weapon.Traps = {0, 0, 1};
         }),
         true},
        {"experience level -1", player(R"("ExperiencePoints":9,"ExperienceLevel":-1)"),
         with([](PlayerData& d) {
             // The text holds ExperienceLevel twice, 3 from the helper and then -1. The last one
             // counts and is raised to 0, so this case does not end with 3.
             d.ExperienceLevel = 0;
             d.ExperiencePoints = 9;
         }),
         true},
        {"hero 7 is the first hero", player(R"("CurrentPlayer":7)"), with([](PlayerData&) {}), true},
        {"bow 99 is the first bow", player(R"("weapon":{"CurrentBow":99})"), with([](PlayerData&) {}), true},
        {"day level a million is the last day there can be", player(R"("CurrentLevel":1000000)"),
         with([](PlayerData& d) { d.CurrentLevel = kMaxDayLevels - 1; }), true},
        {"weapon not an object", player(R"("weapon":[0])"), with([](PlayerData&) {}), true},
        {"five arrows: the sixth kind gets its default",
         player(R"("weapon":{"Arrows":[12,0,1,0,0]})"),
         with([](PlayerData& d) { d.weapon.Arrows = {12, 0, 1, 0, 0, 5}; }), true},
        {"seven bows: the seventh is kept for a later version",
         player(R"("weapon":{"BowPurchaseStatus":[true,true,false,false,false,false,true]})"),
         with([](PlayerData& d) {
             // The six known bows fill the array and the seventh goes into later. Nothing was lost
             // or changed, so this is the one case that expects no repair.
             d.weapon.BowPurchaseStatus = {true, true, false, false, false, false};
             d.weapon.BowPurchaseStatus.later = {true};
         }),
         false},
        {"a trap as text", player(R"("weapon":{"Traps":[0,"1",2]})"),
         with([](PlayerData& d) { d.weapon.Traps = {0, 0, 2}; }), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts as the opposite of what is expected, so a fromJson() that left the flag alone
        // would fail in either direction.
        bool repaired = !c.repaired;
        const auto read = fromJson<PlayerData>(c.text, &repaired);
        ASSERT_TRUE(read);
        EXPECT_EQ(*read, c.expected);
        EXPECT_EQ(repaired, c.repaired);
        // Written back and read again, it is what was read, with nothing more to mend.
        EXPECT_EQ(fromJson<PlayerData>(toJson(*read), &repaired), *read);
        // After a mended case the flag was still true before the second read, so false here also
        // shows that fromJson() clears it.
        EXPECT_FALSE(repaired);
    }
    // Index 12 is the seven-bows case, counting from 0. A case added or removed above it moves the
    // index.
    EXPECT_NE(toJson(cases[12].expected).find(R"("BowPurchaseStatus":[true,true,false,false,false,false,true])"),
              std::string::npos)
        << "an entry of a later version is written back";

    bool repaired = false;
    // The 0 is not taken as a boolean: its entry becomes false in place, so the entries keep their
    // positions.
    EXPECT_EQ(fromJson<ChallengesData>(R"({"IsCompleted":[true,0]})", &repaired),
              (ChallengesData{.IsCompleted = {true, false}}));
    EXPECT_TRUE(repaired);
    // An object where a list belongs is not searched for entries; the member falls back to the
    // empty list.
    EXPECT_EQ(fromJson<ChallengesData>(R"({"IsCompleted":{"0":true}})"), ChallengesData{});
    EXPECT_EQ(fromJson<AchiementPData>(R"({"HeadShot":-4,"LegShot":8})")->HeadShot, 0);
    EXPECT_EQ(fromJson<AchiementPData>(R"({"HeadShot":-4,"LegShot":8})")->LegShot, 8);
    EXPECT_EQ(fromJson<MissionData>(R"({"KillEnemies":-1,"ArrowShoot":3,"DateTime":"2026-12-23 04:54:15"})")
                  ->KillEnemies,
              0);
    EXPECT_EQ(fromJson<SettingData>(R"({"Language":7,"IsBlood":true})"),
              (SettingData{.IsBlood = true}));
    // The mission's date is what its 24-hour reset counts from: one that is no
    // date starts the period now, and the counters stay.
    testsupport::ScopedClock clock(someMoment);
    // The dates are empty, plain words, a day that does not exist and another notation. A date has
    // to be both in the stored format and a real day to be kept.
    for (const char* date : {"", "yesterday", "2026-02-30 10:00:00", "12/23/2026 4:54:15 AM"}) {
        const auto mission =
            fromJson<MissionData>(std::string(R"({"ArrowShoot":4,"DateTime":")") + date + R"("})", &repaired);
        ASSERT_TRUE(mission) << date;
        EXPECT_EQ(mission->ArrowShoot, 4);
        EXPECT_EQ(mission->DateTime, eng::LocalClock::format(someMoment)) << date;
        EXPECT_TRUE(repaired);
    }
    // This date lies 54 minutes and 15 seconds after the fixed clock and is still kept: it is
    // checked for being a date, not against the present time.
    EXPECT_EQ(fromJson<MissionData>(R"({"DateTime":"2026-12-23 04:54:15"})", &repaired)->DateTime,
              "2026-12-23 04:54:15");
    // The flag was true after the loop, so the read of a sound record has to have set it back.
    EXPECT_FALSE(repaired);
}
