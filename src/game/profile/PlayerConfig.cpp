#include "game/profile/PlayerConfig.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/platform/PreferenceStore.h"
#include "game/profile/RecordJson.h"

namespace game {

namespace {

enum class LogNew { no, yes };

// A key of its own for text that is about to be replaced: "<key>.bad", or
// "<key>.bad-2", "-3", ... when earlier bad text is already kept there.
std::string freeBadKey(const eng::PreferenceStore& store, const std::string& key) {
    std::string badKey = key + ".bad";
    for (int n = 2; store.get(badKey).kind != eng::PreferenceStore::Entry::Kind::absent; ++n)
        badKey = key + ".bad-" + std::to_string(n);
    return badKey;
}

template <class R>
R getRecord(const char* key, LogNew logNew = LogNew::no) {
    using Kind = eng::PreferenceStore::Entry::Kind;
    eng::PreferenceStore& store = eng::PreferenceStore::current();
    const eng::PreferenceStore::Entry entry = store.get(key);
    if (entry.kind == Kind::unreadable) {
        // The record may be there and fine; storing the defaults over it would lose it.
        eng::log::error("profile: \"{}\" could not be read; using the defaults without storing them", key);
        return R{};
    }
    const bool missing = entry.kind == Kind::absent || (entry.kind == Kind::text && entry.text.empty());
    if (entry.kind == Kind::text && !missing) {
        if (auto record = fromJson<R>(entry.text)) return *record;
    }

    R fresh;
    const std::string json = toJson(fresh);
    if (missing) {
        (void)store.setText(key, json);
    } else {
        // Keep what was there before replacing it, in one transaction, so no moment
        // exists at which it is gone from both keys.
        const std::string old = entry.kind == Kind::text ? entry.text : std::to_string(entry.integer);
        const std::string badKey = freeBadKey(store, key);
        auto tx = store.transaction();
        const bool kept = store.setText(badKey, old) && store.setText(key, json) && tx.commit();
        if (kept)
            eng::log::warn("profile: \"{}\" does not hold a valid record; kept its text under \"{}\" and "
                           "stored the defaults",
                           key, badKey);
        else
            eng::log::error("profile: \"{}\" does not hold a valid record and could not be replaced; "
                            "using the defaults for now",
                            key);
    }
    if (logNew == LogNew::yes) eng::log::debug("{}", json);
    return fresh;
}

template <class R>
void setRecord(const char* key, const R& record) {
    (void)eng::PreferenceStore::current().setText(key, toJson(record));
}

}  // namespace

PlayerData PlayerConfig::GetPlayerData() { return getRecord<PlayerData>(PlayerDataKey, LogNew::yes); }
void PlayerConfig::SetPlayerData(const PlayerData& data) { setRecord(PlayerDataKey, data); }

SettingData PlayerConfig::GetSettingData() { return getRecord<SettingData>(SettingDataKey); }
void PlayerConfig::SetSettingData(const SettingData& data) { setRecord(SettingDataKey, data); }

ChallengesData PlayerConfig::GetChallengesData() { return getRecord<ChallengesData>(ChallengesDataKey); }
void PlayerConfig::SetChallengesData(const ChallengesData& data) { setRecord(ChallengesDataKey, data); }

MissionData PlayerConfig::GetMissionData() { return getRecord<MissionData>(MissionDataKey); }
void PlayerConfig::SetMissionData(const MissionData& data) { setRecord(MissionDataKey, data); }

AchiementPData PlayerConfig::GetAchiementData() { return getRecord<AchiementPData>(AchiementDataKey); }
void PlayerConfig::SetAchiementData(const AchiementPData& data) { setRecord(AchiementDataKey, data); }

void PlayerConfig::ResetMissionData() { (void)eng::PreferenceStore::current().deleteKey(MissionDataKey); }

void PlayerConfig::DeleteAllData() { (void)eng::PreferenceStore::current().deleteAll(); }

bool PlayerConfig::Batch(const std::function<void()>& writes) {
    auto tx = eng::PreferenceStore::current().transaction();
    writes();  // an exception leaves through here and the scope rolls back
    return tx.commit();
}

}  // namespace game
