#include "game/profile/PlayerConfig.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/platform/PreferenceStore.h"
#include "game/profile/RecordJson.h"

namespace game {

namespace {

enum class LogNew { no, yes };

template <class R>
R getRecord(const char* key, LogNew logNew = LogNew::no) {
    eng::PreferenceStore& store = eng::PreferenceStore::current();
    const auto text = store.getText(key);
    const bool missing = !text || text->empty();
    if (!missing) {
        if (auto record = fromJson<R>(*text)) return *record;
    }

    R fresh;
    const std::string json = toJson(fresh);
    if (missing) {
        (void)store.setText(key, json);
    } else {
        // Keep the unreadable text before replacing it, in one transaction, so no
        // moment exists at which it is gone from both keys.
        const std::string badKey = std::string(key) + ".bad";
        auto tx = store.transaction();
        const bool kept = store.setText(badKey, *text) && store.setText(key, json) && tx.commit();
        if (kept)
            eng::log::warn("profile: \"{}\" does not hold a valid record; kept its text under \"{}\" and "
                           "stored the defaults",
                           key, badKey);
        else
            eng::log::error("profile: \"{}\" does not hold a valid record and could not be replaced; "
                            "using the defaults for now",
                            key);
    }
    if (logNew == LogNew::yes) eng::log::info("{}", json);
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
