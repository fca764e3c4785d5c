#include "game/profile/RecordJson.h"

#include <nlohmann/json.hpp>

#include <climits>
#include <cstdint>

namespace game {

namespace {

using Json = nlohmann::ordered_json;  // keeps members in insertion (declared) order

// Containers nested inside one another in the deepest record: the player object,
// its "weapon" object, and the arrays inside that. Text nested deeper cannot be a
// record, and refusing it while parsing keeps deep input from costing memory and
// stack in the JSON tree.
constexpr int maxNesting = 3;

// Each record's fields, in declared order, under their stored names. `Rec` is the
// record, const or not, so one list serves writing and reading.
template <class R>
struct Fields;

template <>
struct Fields<WeaponData> {
    template <class Rec, class F>
    static void each(Rec& r, F&& f) {
        f("CurrentBow", r.CurrentBow);
        f("Arrows", r.Arrows);
        f("Traps", r.Traps);
        f("BowPurchaseStatus", r.BowPurchaseStatus);
    }
};

template <>
struct Fields<PlayerData> {
    template <class Rec, class F>
    static void each(Rec& r, F&& f) {
        f("ExperienceLevel", r.ExperienceLevel);
        f("ExperiencePoints", r.ExperiencePoints);
        f("Coins", r.Coins);
        f("ArrowFire", r.ArrowFire);
        f("EnemyHits", r.EnemyHits);
        f("CurrentLevel", r.CurrentLevel);
        f("CurrentPlayer", r.CurrentPlayer);
        f("weapon", r.weapon);
        f("IsMirova", r.IsMirova);
        f("IsTarsel", r.IsTarsel);
        f("MirovaCoin", r.MirovaCoin);
        f("TarselCoin", r.TarselCoin);
        f("IsSound", r.IsSound);
        f("IsMusic", r.IsMusic);
    }
};

template <>
struct Fields<SettingData> {
    template <class Rec, class F>
    static void each(Rec& r, F&& f) {
        f("IsSound", r.IsSound);
        f("IsMusic", r.IsMusic);
        f("IsBlood", r.IsBlood);
        f("Language", r.Language);
    }
};

template <>
struct Fields<ChallengesData> {
    template <class Rec, class F>
    static void each(Rec& r, F&& f) {
        f("IsCompleted", r.IsCompleted);
    }
};

template <>
struct Fields<MissionData> {
    template <class Rec, class F>
    static void each(Rec& r, F&& f) {
        f("ArrowShoot", r.ArrowShoot);
        f("KillEnemies", r.KillEnemies);
        f("NewLeves", r.NewLeves);
        f("Mission1Claim", r.Mission1Claim);
        f("Mission2Claim", r.Mission2Claim);
        f("Mission3Claim", r.Mission3Claim);
        f("DateTime", r.DateTime);
    }
};

template <>
struct Fields<AchiementPData> {
    template <class Rec, class F>
    static void each(Rec& r, F&& f) {
        f("NormalArrowFire", r.NormalArrowFire);
        f("ExplosionArrowFire", r.ExplosionArrowFire);
        f("FrozenArrowFire", r.FrozenArrowFire);
        f("ThreeArrowFire", r.ThreeArrowFire);
        f("FireArrowFire", r.FireArrowFire);
        f("SparkArrowFire", r.SparkArrowFire);
        f("KillEnemy", r.KillEnemy);
        f("OskunArrowFire", r.OskunArrowFire);
        f("TarselArrowFire", r.TarselArrowFire);
        f("OskunKillEnemy", r.OskunKillEnemy);
        f("TarselKillEnemy", r.TarselKillEnemy);
        f("HeadShot", r.HeadShot);
        f("ChestShot", r.ChestShot);
        f("LegShot", r.LegShot);
        f("IsCompleted", r.IsCompleted);
    }
};

template <class R>
concept Record = requires { sizeof(Fields<R>); };

// --- writing ---

Json encode(int value) { return value; }
Json encode(bool value) { return value; }
Json encode(const std::string& value) { return value; }

template <class Sequence>
    requires(!Record<Sequence>)
Json encode(const Sequence& values) {
    Json array = Json::array();
    for (const auto& value : values) array.push_back(encode(static_cast<typename Sequence::value_type>(value)));
    return array;
}

template <Record R>
Json encode(const R& record) {
    Json object = Json::object();
    Fields<R>::each(record, [&](const char* name, const auto& value) { object[name] = encode(value); });
    return object;
}

// --- reading: each returns false, leaving `out` as it was or partly set, when
// `json` does not fit the field's type ---

bool decode(const Json& json, int& out) {
    if (json.is_number_unsigned()) {
        const auto value = json.get<std::uint64_t>();
        if (value > static_cast<std::uint64_t>(INT_MAX)) return false;
        out = static_cast<int>(value);
        return true;
    }
    if (!json.is_number_integer()) return false;  // fractions and exponents are floats
    const auto value = json.get<std::int64_t>();
    if (value < INT_MIN || value > INT_MAX) return false;
    out = static_cast<int>(value);
    return true;
}

bool decode(const Json& json, bool& out) {
    if (!json.is_boolean()) return false;
    out = json.get<bool>();
    return true;
}

bool decode(const Json& json, std::string& out) {
    if (!json.is_string()) return false;
    out = json.get<std::string>();
    return true;
}

template <class T, std::size_t N>
bool decode(const Json& json, std::array<T, N>& out) {
    if (!json.is_array() || json.size() != N) return false;
    for (std::size_t i = 0; i < N; ++i)
        if (!decode(json[i], out[i])) return false;
    return true;
}

bool decode(const Json& json, std::vector<bool>& out) {
    if (!json.is_array()) return false;
    out.clear();
    for (const auto& element : json) {
        if (!element.is_boolean()) return false;
        out.push_back(element.get<bool>());
    }
    return true;
}

template <Record R>
bool decode(const Json& json, R& out) {
    if (!json.is_object()) return false;
    bool fits = true;
    Fields<R>::each(out, [&](const char* name, auto& value) {
        const auto member = json.find(name);
        if (member != json.end() && !decode(*member, value)) fits = false;
    });
    return fits;
}

// Checks beyond the member types. The mission record's date must read back: its
// 24-hour reset is measured from it, and a date that never parses would hold the
// same missions for ever.
template <class R>
bool plausible(const R&) {
    return true;
}

template <>
bool plausible(const MissionData& record) {
    return eng::LocalClock::parse(record.DateTime).has_value();
}

template <Record R>
std::string dumpRecord(const R& record) {
    return encode(record).dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace

std::string toJson(const PlayerData& record) { return dumpRecord(record); }
std::string toJson(const SettingData& record) { return dumpRecord(record); }
std::string toJson(const ChallengesData& record) { return dumpRecord(record); }
std::string toJson(const MissionData& record) { return dumpRecord(record); }
std::string toJson(const AchiementPData& record) { return dumpRecord(record); }

template <class R>
std::optional<R> fromJson(std::string_view text) {
    bool tooDeep = false;
    // `depth` is the number of containers around the one that starts.
    const auto refuseDeep = [&](int depth, Json::parse_event_t event, Json&) {
        const bool opens = event == Json::parse_event_t::object_start || event == Json::parse_event_t::array_start;
        if (opens && depth >= maxNesting) tooDeep = true;
        return !tooDeep;
    };
    const Json json = Json::parse(text.begin(), text.end(), refuseDeep, /*allow_exceptions=*/false);
    if (tooDeep || json.is_discarded()) return std::nullopt;
    R record;
    if (!decode(json, record) || !plausible(record)) return std::nullopt;
    return record;
}

template std::optional<PlayerData> fromJson<PlayerData>(std::string_view);
template std::optional<SettingData> fromJson<SettingData>(std::string_view);
template std::optional<ChallengesData> fromJson<ChallengesData>(std::string_view);
template std::optional<MissionData> fromJson<MissionData>(std::string_view);
template std::optional<AchiementPData> fromJson<AchiementPData>(std::string_view);

}  // namespace game
