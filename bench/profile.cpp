// Cost of saving and loading the profile on a real store file: one durable write
// of the player record (what the game does at pause and at a battle's end), one
// read of it, and the end of a battle's three records written in one transaction.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/core/Log.h"
#include "engine/platform/PreferenceStore.h"
#include "game/profile/PlayerConfig.h"

namespace {

namespace fs = std::filesystem;

// A store in a fresh temporary folder, current for the benchmark's life.
class BenchStore {
public:
    BenchStore() {
        (void)eng::log::setLevel("warn");
        std::string pattern = (fs::temp_directory_path() / "bowhold-bench-XXXXXX").string();
        if (mkdtemp(pattern.data())) dir_ = pattern;
        (void)eng::PreferenceStore::setCurrent(eng::PreferenceStore::open(eng::PreferenceStore::defaultPath(dir_)));
    }
    ~BenchStore() {
        (void)eng::PreferenceStore::setCurrent(nullptr);
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    BenchStore(const BenchStore&) = delete;
    BenchStore& operator=(const BenchStore&) = delete;

private:
    fs::path dir_;
};

game::PlayerData playedProfile() {
    game::PlayerData player = game::PlayerConfig::GetPlayerData();
    player.ExperienceLevel = 17;
    player.ExperiencePoints = 48210;
    player.Coins = 12345;
    player.CurrentLevel = 23;
    player.weapon.BowPurchaseStatus = {true, true, true, false, true, false};
    return player;
}

void BM_WritePlayerRecord(benchmark::State& state) {
    BenchStore store;
    game::PlayerData player = playedProfile();
    for (auto _ : state) {
        ++player.ArrowFire;  // a different record each time, as after every shot
        game::PlayerConfig::SetPlayerData(player);
    }
}
BENCHMARK(BM_WritePlayerRecord)->Unit(benchmark::kMicrosecond);

void BM_ReadPlayerRecord(benchmark::State& state) {
    BenchStore store;
    game::PlayerConfig::SetPlayerData(playedProfile());
    for (auto _ : state) benchmark::DoNotOptimize(game::PlayerConfig::GetPlayerData());
}
BENCHMARK(BM_ReadPlayerRecord)->Unit(benchmark::kMicrosecond);

void BM_WriteBattleEndTogether(benchmark::State& state) {
    BenchStore store;
    game::PlayerData player = playedProfile();
    game::MissionData missions = game::PlayerConfig::GetMissionData();
    game::AchiementPData achievements = game::PlayerConfig::GetAchiementData();
    achievements.IsCompleted.assign(24, false);
    for (auto _ : state) {
        ++player.EnemyHits;
        ++missions.KillEnemies;
        ++achievements.KillEnemy;
        benchmark::DoNotOptimize(game::PlayerConfig::Batch([&] {
            game::PlayerConfig::SetMissionData(missions);
            game::PlayerConfig::SetPlayerData(player);
            game::PlayerConfig::SetAchiementData(achievements);
        }));
    }
}
BENCHMARK(BM_WriteBattleEndTogether)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
