// A process killed while it writes a battle's records keeps each set of them
// whole: a child writes the pause's records and then the end of the battle's
// on a real store file, and dies before its 1st, 2nd, ... write or sync. After
// every death the three records are all of one moment: before, the pause, or
// the end; never a mix.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>

#include "game/profile/PlayerConfig.h"
#include "support/FaultyVfs.h"
#include "support/TempStore.h"

using namespace game;
namespace fs = std::filesystem;

namespace {

constexpr int kKilled = 7;

// The records of moment `m` (0 before the battle, 1 at the pause, 2 at its end),
// each record marked with the moment in a counter of its own.
void writeMoment(int m) {
    PlayerData player;
    player.Coins = 100 * (m + 1);
    player.weapon.Arrows = {40 - m, 5, 5, 5, 5, 5};
    MissionData mission{.ArrowShoot = m, .DateTime = "2026-12-24 09:00:00"};
    AchiementPData achievements;
    achievements.KillEnemy = m;
    PlayerConfig::Batch([&] {
        PlayerConfig::SetMissionData(mission);
        PlayerConfig::SetPlayerData(player);
        PlayerConfig::SetAchiementData(achievements);
    });
}

// The moment of the stored records, or -1 when they are of different moments.
int storedMoment() {
    const int player = PlayerConfig::GetPlayerData().Coins / 100 - 1;
    const bool sameArrows = PlayerConfig::GetPlayerData().weapon.Arrows[0] == 40 - player;
    const int mission = PlayerConfig::GetMissionData().ArrowShoot;
    const int achievements = PlayerConfig::GetAchiementData().KillEnemy;
    return sameArrows && player == mission && mission == achievements ? player : -1;
}

}  // namespace

TEST(KillInjection, EveryRecordIsTheOldOneOrTheNewOneNeverAMix) {
    testsupport::TempDir dir;
    const fs::path pristine = dir.path() / "before.db";
    const fs::path file = eng::PreferenceStore::defaultPath(dir.path() / "run");
    {
        auto store = eng::PreferenceStore::open(pristine);
        ASSERT_TRUE(store);
        auto previous = eng::PreferenceStore::setCurrent(std::move(store));
        writeMoment(0);
        (void)eng::PreferenceStore::setCurrent(std::move(previous));  // closed cleanly: one file, no log
    }
    const auto started = std::chrono::steady_clock::now();
    int deaths = 0;
    bool finished = false;
    int seen[3] = {0, 0, 0};
    for (int n = 1; !finished && n <= 400; ++n) {
        SCOPED_TRACE("killed before write or sync " + std::to_string(n));
        fs::remove_all(file.parent_path());
        fs::create_directories(file.parent_path());
        fs::copy_file(pristine, file);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            testsupport::FaultyVfs vfs;
            vfs.dieAtWrite(n, kKilled);
            (void)eng::PreferenceStore::setCurrent(eng::PreferenceStore::open(file));
            writeMoment(1);  // the pause
            writeMoment(2);  // the end of the battle
            _exit(0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status)) << "the child died of something else";
        finished = WEXITSTATUS(status) == 0;
        if (!finished) {
            ASSERT_EQ(WEXITSTATUS(status), kKilled);
            ++deaths;
        }

        auto store = eng::PreferenceStore::open(file);
        ASSERT_TRUE(store);
        auto previous = eng::PreferenceStore::setCurrent(std::move(store));
        const int moment = storedMoment();
        (void)eng::PreferenceStore::setCurrent(std::move(previous));
        ASSERT_NE(moment, -1) << "the records are of different moments";
        ++seen[moment];
        if (finished) {
            EXPECT_EQ(moment, 2) << "a run that ended kept its last write";
        }
        ASSERT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(60)) << "bounded in time";
    }
    EXPECT_TRUE(finished) << "the child never ran to its end";
    RecordProperty("deaths", deaths);
    EXPECT_GT(deaths, 4) << "killed at several points";
    EXPECT_GT(seen[0], 0);
    EXPECT_GT(seen[1], 0) << "some deaths fell after the pause's commit";
}
