#pragma once
// PlayerConfig: the one way in and out of the saved profile.
//
// Every Get reads the current preference store (eng::PreferenceStore::current())
// and returns a new record that the caller owns; every Set writes the whole
// record, durable when it returns (a failure is counted and described by the
// store). A Get whose key is missing or holds the empty text stores the
// record's defaults and returns them. A Get whose text is not JSON keeps that
// text under "<key>.bad", stores the defaults and returns them; one whose
// members do not all fit (see fromJson) keeps it there too and stores what was
// read. No other key is touched. A Get whose read fails returns the defaults
// and stores nothing; until a later Get reads that key, its Sets are refused
// (and counted as failed writes), so the defaults never replace the player's
// stored record. Main thread only.
#include <functional>

#include "game/profile/SavedRecords.h"

namespace game {

class PlayerConfig {
public:
    PlayerConfig() = delete;

    // Keys of the preference store that make up the profile.
    static constexpr const char* PlayerDataKey = "player_data";
    static constexpr const char* SettingDataKey = "setting_key";
    static constexpr const char* ChallengesDataKey = "challenge_key";
    static constexpr const char* MissionDataKey = "mission_key";
    static constexpr const char* AchiementDataKey = "achiement_key";
    // Text: when the interstitial panel was last shown, in LocalClock's form.
    static constexpr const char* AdsTimeKey = "AdsTime";
    // Integer: 1 once the player took the offer to rate the game.
    static constexpr const char* RateNowKey = "ratenow";

    // The player record; a new one is also written to the log as its JSON text.
    [[nodiscard]] static PlayerData GetPlayerData();
    // Stores the whole player record.
    static void SetPlayerData(const PlayerData& data);
    // The settings record.
    [[nodiscard]] static SettingData GetSettingData();
    // Stores the whole settings record.
    static void SetSettingData(const SettingData& data);
    // The challenge record.
    [[nodiscard]] static ChallengesData GetChallengesData();
    // Stores the whole challenge record.
    static void SetChallengesData(const ChallengesData& data);
    // The daily-mission record; a new one is dated LocalClock::now().
    [[nodiscard]] static MissionData GetMissionData();
    // Stores the whole daily-mission record.
    static void SetMissionData(const MissionData& data);
    // The achievement-progress record.
    [[nodiscard]] static AchiementPData GetAchiementData();
    // Stores the whole achievement-progress record.
    static void SetAchiementData(const AchiementPData& data);
    // Deletes the mission record; the next GetMissionData makes one dated at that moment.
    static void ResetMissionData();
    // Erases every key of the store, "AdsTime" and "ratenow" included.
    static void DeleteAllData();

    // Runs `writes` (a few Sets, e.g. the end of a battle) as one transaction: they
    // are all kept or, if one fails, the process dies, or `writes` throws, none is.
    // A failed commit is tried once more (PreferenceStore::transact). Nested
    // inside another Batch it joins that one. True when committed.
    static bool Batch(const std::function<void()>& writes);
};

}  // namespace game
