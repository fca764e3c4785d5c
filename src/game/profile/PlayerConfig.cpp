#include "game/profile/PlayerConfig.h"

#include <optional>
#include <set>
#include <utility>
#include <string>

#include "engine/core/Log.h"
#include "engine/platform/PreferenceStore.h"
#include "game/profile/RecordJson.h"

namespace game {

namespace {

enum class LogNew { no, yes };

// Keys whose record could not be read in this run, with the store they were
// read from. The copy a caller holds of such a record was made from the
// defaults; writing it would replace the player's real record, so its Sets are
// refused until a Get reads it again.
using UnreadKey = std::pair<const eng::PreferenceStore*, std::string>;
std::set<UnreadKey>& unreadKeys() {
    static std::set<UnreadKey> keys;
    return keys;
}

// A key of its own for text that is about to be replaced: "<key>.bad", or
// "<key>.bad-2", "-3", ... when earlier bad text is already kept there. nullopt
// when no free key can be found (a read failed, or a hundred are taken).
std::optional<std::string> freeBadKey(const eng::PreferenceStore& store, const std::string& key) {
    using Kind = eng::PreferenceStore::Entry::Kind;
    constexpr int maxKept = 100;
    std::string badKey = key + ".bad";
    for (int n = 2; n <= maxKept + 1; ++n) {
        const Kind kind = store.get(badKey).kind;
        if (kind == Kind::absent) return badKey;
        if (kind == Kind::unreadable) return std::nullopt;
        badKey = key + ".bad-" + std::to_string(n);
    }
    return std::nullopt;
}

template <class R>
R getRecord(const char* key, LogNew logNew = LogNew::no) {
    using Kind = eng::PreferenceStore::Entry::Kind;
    eng::PreferenceStore& store = eng::PreferenceStore::current();
    const eng::PreferenceStore::Entry entry = store.get(key);
    if (entry.kind == Kind::unreadable) {
        // The record may be there and fine; storing the defaults over it would lose it.
        eng::log::error("profile: \"{}\" could not be read; using the defaults, which will not be stored over it",
                        key);
        unreadKeys().insert({&store, key});
        return R{};
    }
    unreadKeys().erase({&store, key});
    const bool missing = entry.kind == Kind::absent || (entry.kind == Kind::text && entry.text.empty());
    bool repaired = false;
    std::optional<R> record;
    if (entry.kind == Kind::text && !missing) {
        record = fromJson<R>(entry.text, &repaired);
        if (record && !repaired) return *record;
    }

    const R result = record ? *record : R{};
    const std::string json = toJson(result);
    if (missing) {
        (void)store.setText(key, json);
        if (logNew == LogNew::yes) eng::log::info("{}", json);
        return result;
    }
    // Keep what was there before replacing it, in one transaction, so no moment
    // exists at which it is gone from both keys.
    const std::string old = entry.kind == Kind::text ? entry.text : std::to_string(entry.integer);
    const std::optional<std::string> badKey = freeBadKey(store, key);
    const bool kept = badKey && store.transact([&] {
        (void)store.setText(*badKey, old);
        (void)store.setText(key, json);
    });
    const char* what = record ? "holds members that do not fit (read what fits)" : "does not hold a valid record";
    const char* stored = record ? "stored what was read" : "stored the defaults";
    if (kept)
        eng::log::warn("profile: \"{}\" {}; kept its text under \"{}\" and {}", key, what, *badKey, stored);
    else
        eng::log::error("profile: \"{}\" {} and could not be {}; using {} for now", key, what,
                        badKey ? "replaced" : "kept aside (no free key for its text)",
                        record ? "what was read" : "the defaults");
    if (!record && logNew == LogNew::yes) eng::log::info("{}", json);
    return result;
}

template <class R>
void setRecord(const char* key, const R& record) {
    eng::PreferenceStore& store = eng::PreferenceStore::current();
    if (unreadKeys().count({&store, key})) {
        store.noteRefusedWrite(std::string("the saved \"") + key +
                               "\" could not be read, and is not overwritten by the defaults");
        return;
    }
    (void)store.setText(key, toJson(record));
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

bool PlayerConfig::Batch(const std::function<void()>& writes) { return eng::PreferenceStore::current().transact(writes); }

}  // namespace game
