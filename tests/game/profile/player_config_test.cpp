// PlayerConfig over a real store: first reads, empty and broken text, the mission
// reset, erasing everything, and records kept across a reopen.
#include <gtest/gtest.h>

#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <stdexcept>

#include "engine/core/Log.h"
#include "game/profile/PlayerConfig.h"
#include "game/profile/RecordJson.h"
#include "support/FaultyVfs.h"
#include "support/TempStore.h"

using namespace game;
using testsupport::ScopedClock;
using testsupport::ScopedCurrentStore;

namespace {

// Exercises PlayerConfig from two sides: tests write through it and inspect the raw store text, or
// plant raw text and read it through PlayerConfig. recordKinds() lets the loops put five record
// kinds through the same steps. PlayerConfig works on the current store, so a ScopedCurrentStore
// or FaultyCurrentStore has to be alive before its calls. Reads have side effects, such as storing
// defaults or moving bad text aside, so the order of reads and raw checks matters. The last tests
// make reads fail to show that a stored record is not replaced by defaults.
PlayerData playerWithCoins(int coins) {
    PlayerData d;
    d.Coins = coins;
    return d;
}

// A whole second, so the mission's DateTime text, which stops at seconds, parses back to exactly
// this instant.
const eng::LocalTime firstDay = std::chrono::sys_days{std::chrono::May / 1 / 2024} + std::chrono::hours{9};

// One record kind through PlayerConfig: its key, a Get that only reports whether
// it returned the defaults, and a Set of a changed record. The mission defaults
// carry the moment they were made, so a test that asks runs on a fixed clock
// (ScopedClock): on the system clock a second may pass between the two.
struct RecordKind {
    const char* key;
    // Runs a real Get on every call, so it also stores defaults or sets bad text aside as that Get
    // does.
    std::function<bool()> getIsDefault;
    // Has to store something other than the defaults; the reopen test relies on getIsDefault
    // turning false afterwards.
    std::function<void()> setChanged;
};

// The loops in this file cover just the kinds listed here, so a new record kind needs an entry.
// Both sides of the mission comparison take their date from the clock, one of them when the record
// was first made.
std::vector<RecordKind> recordKinds() {
    return {
        {PlayerConfig::PlayerDataKey, [] { return PlayerConfig::GetPlayerData() == PlayerData{}; },
         [] { PlayerConfig::SetPlayerData(playerWithCoins(7)); }},
        {PlayerConfig::SettingDataKey, [] { return PlayerConfig::GetSettingData() == SettingData{}; },
         [] { PlayerConfig::SetSettingData({.Language = "Deutsch"}); }},
        {PlayerConfig::ChallengesDataKey, [] { return PlayerConfig::GetChallengesData() == ChallengesData{}; },
         [] { PlayerConfig::SetChallengesData({.IsCompleted = {true}}); }},
        {PlayerConfig::MissionDataKey, [] { return PlayerConfig::GetMissionData() == MissionData{}; },
         [] { PlayerConfig::SetMissionData({.ArrowShoot = 3}); }},
        {PlayerConfig::AchiementDataKey, [] { return PlayerConfig::GetAchiementData() == AchiementPData{}; },
         [] {
             AchiementPData d;
             d.HeadShot = 9;
             PlayerConfig::SetAchiementData(d);
         }},
    };
}

}  // namespace

TEST(PlayerConfig, FirstReadStoresTheDefaults) {
    ScopedCurrentStore store;
    ScopedClock clock(firstDay);
    // Opened before the first read, because that read is what logs the new player record.
    eng::log::LogCapture log;
    for (const auto& kind : recordKinds()) {
        SCOPED_TRACE(kind.key);
        // Has to come before getIsDefault(), whose Get creates the key.
        EXPECT_FALSE(store.store().hasKey(kind.key));
        EXPECT_TRUE(kind.getIsDefault());
        EXPECT_TRUE(store.store().hasKey(kind.key)) << "the first read stores what it made";
    }
    EXPECT_EQ(store.store().getText(PlayerConfig::PlayerDataKey), toJson(PlayerData{}));
    EXPECT_TRUE(log.contains(toJson(PlayerData{}))) << "a new player record goes to the log";
    EXPECT_EQ(eng::LocalClock::parse(PlayerConfig::GetMissionData().DateTime), firstDay)
        << "the mission record is dated at its first read";
    // Reading the records creates their own keys and leaves these two alone.
    EXPECT_FALSE(store.store().hasKey(PlayerConfig::AdsTimeKey));
    EXPECT_FALSE(store.store().hasKey(PlayerConfig::RateNowKey));
}

TEST(PlayerConfig, EmptyTextCountsAsMissing) {
    ScopedCurrentStore store;
    ScopedClock clock(firstDay);
    for (const auto& kind : recordKinds()) {
        SCOPED_TRACE(kind.key);
        // The key now exists but holds nothing, which differs from the first-read case, where
        // there is no key at all.
        ASSERT_TRUE(store.store().setText(kind.key, ""));
        EXPECT_TRUE(kind.getIsDefault());
        EXPECT_NE(store.store().getText(kind.key), "") << "overwritten with the defaults";
        EXPECT_FALSE(store.store().hasKey(std::string(kind.key) + ".bad")) << "nothing was lost, nothing to keep";
    }
}

TEST(PlayerConfig, BrokenTextIsKeptAsideAndOnlyItsKeyFallsBack) {
    ScopedClock clock(firstDay);
    // The texts are cut-short JSON, two valid JSON values that are not objects, an object with
    // misfitting members, and raw control characters. The fourth serves every kind because it
    // names a member of each with the wrong type: IsSound for player and settings, IsCompleted for
    // challenges, ArrowShoot for the mission, HeadShot for achievements.
    const char* broken[] = {R"({"Coins":)", "null", "[]",
                            R"({"IsCompleted":"yes","IsSound":"on","ArrowShoot":"many","HeadShot":null})",
                            "{\"text\nwith\tcontrols\":\x01}"};
    for (const auto& kind : recordKinds()) {
        for (const char* text : broken) {
            SCOPED_TRACE(std::string(kind.key) + " holding " + text);
            // A new store for each pair keeps the names predictable: in a shared one, a second bad
            // text under the same key would go to ".bad-2" instead of ".bad".
            ScopedCurrentStore store;
            // Gives the other records values that differ from the defaults, so an accidental reset
            // of one of them would show.
            for (const auto& other : recordKinds()) other.setChanged();
            ASSERT_TRUE(store.store().setText(PlayerConfig::AdsTimeKey, "2019-01-01 00:00:00"));
            std::vector<std::optional<std::string>> othersBefore;
            for (const auto& other : recordKinds()) othersBefore.push_back(store.store().getText(other.key));
            // Replaces the changed record this kind was just given, so its entry in othersBefore
            // is out of date and the comparison below skips it.
            ASSERT_TRUE(store.store().setText(kind.key, text));
            eng::log::LogCapture log;

            EXPECT_TRUE(kind.getIsDefault());
            EXPECT_EQ(store.store().getText(std::string(kind.key) + ".bad"), text);
            EXPECT_TRUE(log.contains(std::string(kind.key) + ".bad"));
            EXPECT_TRUE(kind.getIsDefault());
            EXPECT_FALSE(store.store().hasKey(std::string(kind.key) + ".bad-2"))
                << "the defaults were stored: the next read found a record";
            const auto all = recordKinds();
            for (std::size_t i = 0; i < all.size(); ++i) {
                // Both keys are char pointers; one is wrapped in a string so that the text is
                // compared, not the addresses.
                if (std::string(all[i].key) != kind.key) {
                    EXPECT_EQ(store.store().getText(all[i].key), othersBefore[i]) << all[i].key << " untouched";
                }
            }
            EXPECT_EQ(store.store().getText(PlayerConfig::AdsTimeKey), "2019-01-01 00:00:00");
        }
    }
}

// Each Get moves the bad text to the next free name and stores defaults under the key, so every
// new damage finds the earlier copies in place. The names run ".bad", ".bad-2", ".bad-3".
TEST(PlayerConfig, LaterBrokenTextDoesNotOverwriteWhatWasKept) {
    ScopedCurrentStore store;
    ASSERT_TRUE(store.store().setText(PlayerConfig::PlayerDataKey, "first damage"));
    (void)PlayerConfig::GetPlayerData();
    ASSERT_TRUE(store.store().setText(PlayerConfig::PlayerDataKey, "second damage"));
    (void)PlayerConfig::GetPlayerData();
    // The copy is kept as text, so the integer 42 is found below as "42".
    ASSERT_TRUE(store.store().setInt(PlayerConfig::PlayerDataKey, 42));  // an integer is no record either
    EXPECT_EQ(PlayerConfig::GetPlayerData(), PlayerData{});
    EXPECT_EQ(store.store().getText("player_data.bad"), "first damage");
    EXPECT_EQ(store.store().getText("player_data.bad-2"), "second damage");
    EXPECT_EQ(store.store().getText("player_data.bad-3"), "42");
}

TEST(PlayerConfig, GetsAreIndependentCopiesAndSetsAreSnapshots) {
    ScopedCurrentStore store;
    PlayerData first = PlayerConfig::GetPlayerData();
    PlayerData second = PlayerConfig::GetPlayerData();
    first.Coins = 999;
    // Changes an element inside the nested weapon too, so copies that shared the array would be
    // caught as well as ones that shared a plain member.
    first.weapon.Arrows[0] = 1;
    EXPECT_EQ(second, PlayerData{});
    EXPECT_EQ(PlayerConfig::GetPlayerData(), PlayerData{}) << "a change without a Set is not stored";

    PlayerConfig::SetPlayerData(first);
    first.Coins = 0;  // after the Set: not stored
    const PlayerData stored = PlayerConfig::GetPlayerData();
    EXPECT_EQ(stored.Coins, 999);
    EXPECT_EQ(stored.weapon.Arrows[0], 1);
}

TEST(PlayerConfig, RecordsSurviveAReopen) {
    ScopedCurrentStore store;
    ScopedClock clock(firstDay);
    for (const auto& kind : recordKinds()) kind.setChanged();
    store.reopen();
    // With the clock fixed, the mission's date equals that of a fresh default, so only the stored
    // ArrowShoot of 3 tells the two apart.
    for (const auto& kind : recordKinds()) EXPECT_FALSE(kind.getIsDefault()) << kind.key;
    EXPECT_EQ(PlayerConfig::GetPlayerData().Coins, 7);
    EXPECT_EQ(PlayerConfig::GetSettingData().Language, "Deutsch");
}

TEST(PlayerConfig, ResetMissionDataStartsAFreshRecordAtTheNextRead) {
    ScopedCurrentStore store;
    ScopedClock clock(firstDay);
    MissionData mission = PlayerConfig::GetMissionData();
    mission.ArrowShoot = 40;
    mission.KillEnemies = 12;
    mission.NewLeves = 1;
    // Every counter and claim flag is moved off its default, so a field that the reset left behind
    // would show below.
    mission.Mission1Claim = mission.Mission2Claim = mission.Mission3Claim = true;
    PlayerConfig::SetMissionData(mission);
    PlayerConfig::SetPlayerData(playerWithCoins(321));

    // Moves the clock off the old record's date; without this, a date that was wrongly kept would
    // look the same as a fresh one.
    eng::LocalClock::advance(std::chrono::hours{25} + std::chrono::seconds{7});
    PlayerConfig::ResetMissionData();
    // The reset only removes the key. The defaults are made and stored by the next
    // GetMissionData().
    EXPECT_FALSE(store.store().hasKey(PlayerConfig::MissionDataKey));
    EXPECT_EQ(PlayerConfig::GetPlayerData().Coins, 321) << "only the mission record goes";

    // Separates the reset from the read: the reset happens on 2 May at 10:00:07, the read at
    // 10:03:07, and the fresh record has to carry the second.
    eng::LocalClock::advance(std::chrono::minutes{3});  // the read comes a little later
    const MissionData fresh = PlayerConfig::GetMissionData();
    EXPECT_EQ(fresh.ArrowShoot, 0);
    EXPECT_EQ(fresh.KillEnemies, 0);
    EXPECT_EQ(fresh.NewLeves, 0);
    EXPECT_FALSE(fresh.Mission1Claim || fresh.Mission2Claim || fresh.Mission3Claim);
    EXPECT_EQ(eng::LocalClock::parse(fresh.DateTime), eng::LocalClock::now()) << "dated at the read";
    EXPECT_EQ(store.store().getText(PlayerConfig::MissionDataKey), toJson(fresh));
}

TEST(PlayerConfig, DeleteAllDataErasesEveryKey) {
    ScopedCurrentStore store;
    ScopedClock clock(firstDay);
    for (const auto& kind : recordKinds()) kind.setChanged();
    // These keys and the ".bad" copy below lie outside the five records, so erasing only the keys
    // in recordKinds() would fail the test.
    ASSERT_TRUE(store.store().setText(PlayerConfig::AdsTimeKey, "2024-05-01 09:00:00"));
    ASSERT_TRUE(store.store().setInt(PlayerConfig::RateNowKey, 1));
    ASSERT_TRUE(store.store().setText("player_data.bad", "kept text"));
    PlayerConfig::DeleteAllData();
    EXPECT_TRUE(store.store().keys().empty());
    store.reopen();
    EXPECT_TRUE(store.store().keys().empty()) << "erased on disk, not only in memory";
    for (const auto& kind : recordKinds()) EXPECT_TRUE(kind.getIsDefault()) << kind.key;
}

TEST(PlayerConfig, BatchKeepsItsSetsTogether) {
    ScopedCurrentStore store;
    EXPECT_TRUE(PlayerConfig::Batch([] {
        PlayerConfig::SetPlayerData(playerWithCoins(1));
        AchiementPData kills;
        kills.KillEnemy = 1;
        PlayerConfig::SetAchiementData(kills);
    }));
    // The exception has to leave Batch and undo its sets on the way: Coins stays at 1 from the
    // first batch, not 2.
    EXPECT_THROW(PlayerConfig::Batch([] {
                     PlayerConfig::SetPlayerData(playerWithCoins(2));
                     // A nested batch reports success when its own sets went well, but they last
                     // only if the outer batch also ends normally.
                     EXPECT_TRUE(PlayerConfig::Batch([] { PlayerConfig::SetMissionData({.KillEnemies = 2}); }));
                     throw std::runtime_error("the battle's end was cut short");
                 }),
                 std::runtime_error);
    // Reads after this come from the reopened store, so the values are the ones that were
    // committed.
    store.reopen();
    EXPECT_EQ(PlayerConfig::GetPlayerData().Coins, 1);
    EXPECT_EQ(PlayerConfig::GetAchiementData().KillEnemy, 1);
    EXPECT_EQ(PlayerConfig::GetMissionData().KillEnemies, 0) << "the nested batch went with the outer one";
}

TEST(PlayerConfig, ARecordWithAMemberThatDoesNotFitKeepsEveryOtherMember) {
    // A profile from a version with five arrow kinds and a price that went negative.
    ScopedCurrentStore store;
    const std::string stored =
        R"({"ExperienceLevel":4,"Coins":777,"CurrentLevel":6,"weapon":{"Arrows":[30,1,2,3,4],"Traps":[1,2,3]},)"
        R"("IsMirova":true,"MirovaCoin":-5})";
    ASSERT_TRUE(store.store().setText(PlayerConfig::PlayerDataKey, stored));
    const PlayerData player = PlayerConfig::GetPlayerData();
    EXPECT_EQ(player.Coins, 777);
    EXPECT_EQ(player.ExperienceLevel, 4);
    EXPECT_EQ(player.CurrentLevel, 6);
    EXPECT_TRUE(player.IsMirova);
    EXPECT_EQ(player.weapon.Arrows, (KindArray<int, 6>{30, 1, 2, 3, 4, 5})) << "the new kind gets its default";
    EXPECT_EQ(player.weapon.Traps, (KindArray<int, 3>{1, 2, 3}));
    // A negative amount is raised to 0, while the members around it keep what was stored.
    EXPECT_EQ(player.MirovaCoin, 0);
    EXPECT_EQ(store.store().getText("player_data.bad"), stored) << "the text as it was is kept aside";
    EXPECT_EQ(store.store().getText(PlayerConfig::PlayerDataKey), toJson(player)) << "what was read is stored";
    // The first read stored the mended text, so this one reads a record that fits.
    EXPECT_EQ(PlayerConfig::GetPlayerData(), player);
    EXPECT_FALSE(store.store().hasKey("player_data.bad-2")) << "read once more, nothing is left to mend";
}

namespace {

// A store in its own folder, opened through `vfs` and made current for the scope.
class FaultyCurrentStore {
public:
    // The vfs is never used here; asking for one makes the caller build it before the store is
    // opened.
    explicit FaultyCurrentStore(const testsupport::FaultyVfs&)
        : previous_(eng::PreferenceStore::setCurrent(eng::PreferenceStore::open(file()))) {}
    // Puts the earlier store back and drops the faulty one, which is thereby closed while its
    // folder member still exists.
    ~FaultyCurrentStore() { (void)eng::PreferenceStore::setCurrent(std::move(previous_)); }
    [[nodiscard]] std::filesystem::path file() const { return eng::PreferenceStore::defaultPath(dir_.path()); }
    // Gives whatever store is current, which is this object's own only as long as nobody else
    // calls setCurrent().
    [[nodiscard]] eng::PreferenceStore& store() const { return eng::PreferenceStore::current(); }

private:
    // Has to stay declared before previous_, whose initializer calls file() and so needs the
    // folder to exist already.
    testsupport::TempDir dir_;
    std::unique_ptr<eng::PreferenceStore> previous_;
};

using Op = testsupport::FaultyVfs::Op;

}  // namespace

TEST(PlayerConfig, ARecordThatCouldNotBeReadIsNeverOverwrittenByTheDefaults) {
    testsupport::FaultyVfs vfs;
    FaultyCurrentStore store(vfs);
    // Stored before the fault is set, so there is a real record that the defaults could destroy.
    PlayerConfig::SetPlayerData(playerWithCoins(777));
    vfs.add({Op::shmLock, SQLITE_BUSY});  // every read and write from now on meets a lock
    // A failed read still returns defaults, so the caller cannot tell from the value that a record
    // with 777 coins exists.
    EXPECT_EQ(PlayerConfig::GetPlayerData(), PlayerData{});
    vfs.clear();
    // The battle goes on with the defaults and pauses: the player's record stays.
    PlayerData played;
    played.Coins = 130;
    // Locks no longer fail here, yet the write is refused because the last read of this key
    // failed. Otherwise 130 coins would replace the player's 777.
    PlayerConfig::SetPlayerData(played);
    EXPECT_TRUE(store.store().lastWriteFailed());
    EXPECT_NE(store.store().lastWriteFailure().find("could not be read"), std::string::npos);
    // Batch passes the refusal on through its return value.
    EXPECT_FALSE(PlayerConfig::Batch([&] { PlayerConfig::SetPlayerData(played); }));
    // This successful read is also what lifts the refusal, so it has to come before the next Set.
    EXPECT_EQ(PlayerConfig::GetPlayerData().Coins, 777);
    // Read again, the record is the player's, and writing it works.
    PlayerConfig::SetPlayerData(playerWithCoins(778));
    EXPECT_FALSE(store.store().lastWriteFailed());
    EXPECT_EQ(PlayerConfig::GetPlayerData().Coins, 778);
}

TEST(PlayerConfig, KeepingBadTextAsideEndsWhenItsKeyCannotBeRead) {
    testsupport::FaultyVfs vfs;
    FaultyCurrentStore store(vfs);
    ASSERT_TRUE(store.store().setText(PlayerConfig::PlayerDataKey, "damaged"));
    // The lock calls of one read are counted, not assumed, because their number depends on how
    // SQLite takes its locks. If a read made two, the fault would let two pass and fail from the
    // third on.
    const int before = vfs.calls(Op::shmLock);
    (void)store.store().get(PlayerConfig::PlayerDataKey);
    const int perRead = vfs.calls(Op::shmLock) - before;
    ASSERT_GT(perRead, 0);
    // The record reads; every read after it (the free ".bad" key's) fails.
    vfs.add({Op::shmLock, SQLITE_BUSY, testsupport::FaultyVfs::File::any, perRead});
    // The read runs in a child process, so a search for a free ".bad" name that never ends can be
    // stopped without ending the test program.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        alarm(20);  // a loop that never ends fails the test instead of hanging it
        const bool defaults = PlayerConfig::GetPlayerData() == PlayerData{};
        // _exit skips destructors and exit handlers, so the child does not tear down the store and
        // folder it shares with the parent.
        _exit(defaults ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // A child stopped by the alarm dies of a signal and makes WIFEXITED false; a status of 1 means
    // that it read something other than the defaults.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the read ended, with the defaults";
    vfs.clear();
    // The defaults may replace bad text only once a copy of it is kept. No copy could be made
    // here, so the text stays under its own key.
    EXPECT_EQ(store.store().getText(PlayerConfig::PlayerDataKey), "damaged") << "nothing replaced it";
}
