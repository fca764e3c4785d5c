#pragma once
// The saved records: plain data that PlayerConfig stores as compact JSON.
//
// The field names, their declared order and their defaults are the stored
// format: each field is a JSON member of the same name, written in this order.
// Renaming or reordering a field changes every saved profile.
#include <array>
#include <climits>
#include <cstddef>
#include <string>
#include <vector>

#include "engine/platform/LocalClock.h"

namespace game {

// More day levels than any campaign will hold; a stored CurrentLevel at or
// beyond it is no level anybody reached.
inline constexpr int kMaxDayLevels = 10000;

// `value` as a count of the saved records: 0 below, the largest integer above.
[[nodiscard]] constexpr int saturatingCount(long long value) {
    return value > INT_MAX ? INT_MAX : value < 0 ? 0 : static_cast<int>(value);
}

// Adds `amount` to a counter of the saved records (coins, experience, shots,
// kills), stopping at the largest value an integer holds (and at 0 going down)
// instead of wrapping round.
constexpr void addSaturating(int& counter, long long amount) {
    counter = saturatingCount(static_cast<long long>(counter) + amount);
}

// One entry per kind the game knows (an arrow, a trap, a bow), indexed by the
// kind's id, plus the entries a later version of the game stored beyond them:
// those are never used here but written back, so a record read and saved again
// loses nothing.
template <class T, std::size_t N>
struct KindArray {
    std::array<T, N> known{};
    std::vector<T> later;

    constexpr KindArray() = default;
    // One value per known kind: `Arrows = {40, 5, 5, 5, 5, 5}`.
    template <class... V>
        requires(sizeof...(V) == N)
    constexpr KindArray(V... values) : known{static_cast<T>(values)...} {}
    constexpr KindArray(const std::array<T, N>& values) : known(values) {}

    static constexpr std::size_t size() { return N; }
    constexpr T& operator[](std::size_t id) { return known[id]; }
    constexpr const T& operator[](std::size_t id) const { return known[id]; }
    auto begin() { return known.begin(); }
    auto end() { return known.end(); }
    auto begin() const { return known.begin(); }
    auto end() const { return known.end(); }
    bool operator==(const KindArray&) const = default;
};

// The weapon inventory; stored only inside PlayerData, under "weapon".
struct WeaponData {
    int CurrentBow = 0;                               // BowID of the bow in use
    KindArray<int, 6> Arrows{40, 5, 5, 5, 5, 5};      // arrows held, by ArrowID (0 = normal)
    KindArray<int, 3> Traps{0, 0, 0};                 // traps held, by TrapID
    KindArray<bool, 6> BowPurchaseStatus{true, false, false, false, false, false};  // owned, by BowID

    bool operator==(const WeaponData&) const = default;
};

// The player record ("player_data").
struct PlayerData {
    int ExperienceLevel = 0;
    int ExperiencePoints = 0;  // cumulative; never reset at a level-up
    int Coins = 100;
    int ArrowFire = 0;         // arrows fired, all battles and challenges
    int EnemyHits = 0;         // enemies killed, all battles and challenges
    int CurrentLevel = 0;      // highest open day level, from 0 (below kMaxDayLevels)
    int CurrentPlayer = 0;     // selected hero: 0 Oskun, 1 Mirova, 2 Tarsel
    WeaponData weapon;
    bool IsMirova = false;
    bool IsTarsel = false;
    int MirovaCoin = 2000;     // unlock prices travel with the profile that was created with them
    int TarselCoin = 5000;
    bool IsSound = true;       // button sounds
    bool IsMusic = true;       // background music
    // The first battle has shown how to aim. A record from before this member
    // reads false; a profile that has fired arrows counts as taught all the same.
    bool IsAimTaught = false;

    bool operator==(const PlayerData&) const = default;
};

// The settings record ("setting_key"); nothing in the game reads or writes it.
struct SettingData {
    bool IsSound = true;
    bool IsMusic = true;
    bool IsBlood = false;
    std::string Language = "English";

    bool operator==(const SettingData&) const = default;
};

// The challenge record ("challenge_key"): entry i is true once challenge i was won.
struct ChallengesData {
    std::vector<bool> IsCompleted;

    bool operator==(const ChallengesData&) const = default;
};

// The daily-mission record ("mission_key").
struct MissionData {
    int ArrowShoot = 0;   // arrows shot since the record was created
    int KillEnemies = 0;  // enemies killed since then
    int NewLeves = 0;     // experience levels gained since then
    bool Mission1Claim = false;
    bool Mission2Claim = false;
    bool Mission3Claim = false;
    // Start of the record's 24-hour period, in LocalClock's text form; a new
    // record is dated at the moment it is constructed.
    std::string DateTime = eng::LocalClock::format(eng::LocalClock::now());

    bool operator==(const MissionData&) const = default;
};

// The achievement-progress record ("achiement_key"); every counter only grows.
struct AchiementPData {
    int NormalArrowFire = 0;
    int ExplosionArrowFire = 0;
    int FrozenArrowFire = 0;
    int ThreeArrowFire = 0;
    int FireArrowFire = 0;
    int SparkArrowFire = 0;
    int KillEnemy = 0;
    int OskunArrowFire = 0;   // while Oskun (hero 0) is selected
    int TarselArrowFire = 0;  // while Tarsel (hero 2) is selected
    int OskunKillEnemy = 0;
    int TarselKillEnemy = 0;
    int HeadShot = 0;
    int ChestShot = 0;
    int LegShot = 0;
    std::vector<bool> IsCompleted;  // entry i: reward of achievement i claimed

    bool operator==(const AchiementPData&) const = default;
};

}  // namespace game
