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

// The values an integer member may hold, and what a stored value outside them
// reads as: the nearest value inside (a count of -3 is 0), or the member's
// default (hero 7 is no hero: the first one).
struct Bound {
    enum class Outside { nearest, useDefault };
    int min = 0;
    int max = INT_MAX;
    Outside outside = Outside::nearest;
};
// Counts and counters: never below 0.
constexpr Bound count{};
// An index into `n` kinds.
constexpr Bound index(int n) { return {0, n - 1, Bound::Outside::useDefault}; }
// A member without bounds of its own (booleans, texts, records).
struct Unbounded {};

// Each record's fields, in declared order, under their stored names, with the
// bounds of each integer (for an array, of each entry). `Rec` is the record,
// const or not, so one list serves writing and reading.
template <class R>
struct Fields;

template <>
struct Fields<WeaponData> {
    template <class Rec, class F>
    static void each(Rec& r, F&& f) {
        f("CurrentBow", r.CurrentBow, index(6));
        f("Arrows", r.Arrows, count);
        f("Traps", r.Traps, count);
        f("BowPurchaseStatus", r.BowPurchaseStatus);
    }
};

template <>
struct Fields<PlayerData> {
    template <class Rec, class F>
    static void each(Rec& r, F&& f) {
        f("ExperienceLevel", r.ExperienceLevel, count);
        f("ExperiencePoints", r.ExperiencePoints, count);
        f("Coins", r.Coins, count);
        f("ArrowFire", r.ArrowFire, count);
        f("EnemyHits", r.EnemyHits, count);
        f("CurrentLevel", r.CurrentLevel, Bound{0, kMaxDayLevels - 1, Bound::Outside::nearest});
        f("CurrentPlayer", r.CurrentPlayer, index(3));
        f("weapon", r.weapon);
        f("IsMirova", r.IsMirova);
        f("IsTarsel", r.IsTarsel);
        f("MirovaCoin", r.MirovaCoin, count);
        f("TarselCoin", r.TarselCoin, count);
        f("IsSound", r.IsSound);
        f("IsMusic", r.IsMusic);
        f("IsAimTaught", r.IsAimTaught);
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
        f("ArrowShoot", r.ArrowShoot, count);
        f("KillEnemies", r.KillEnemies, count);
        f("NewLeves", r.NewLeves, count);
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
        f("NormalArrowFire", r.NormalArrowFire, count);
        f("ExplosionArrowFire", r.ExplosionArrowFire, count);
        f("FrozenArrowFire", r.FrozenArrowFire, count);
        f("ThreeArrowFire", r.ThreeArrowFire, count);
        f("FireArrowFire", r.FireArrowFire, count);
        f("SparkArrowFire", r.SparkArrowFire, count);
        f("KillEnemy", r.KillEnemy, count);
        f("OskunArrowFire", r.OskunArrowFire, count);
        f("TarselArrowFire", r.TarselArrowFire, count);
        f("OskunKillEnemy", r.OskunKillEnemy, count);
        f("TarselKillEnemy", r.TarselKillEnemy, count);
        f("HeadShot", r.HeadShot, count);
        f("ChestShot", r.ChestShot, count);
        f("LegShot", r.LegShot, count);
        f("IsCompleted", r.IsCompleted);
    }
};

template <class R>
concept Record = requires { sizeof(Fields<R>); };

// --- writing ---

Json encode(int value) { return value; }
Json encode(bool value) { return value; }
Json encode(const std::string& value) { return value; }

Json encode(const std::vector<bool>& values) {
    Json array = Json::array();
    for (const bool value : values) array.push_back(value);
    return array;
}

template <class T, std::size_t N>
Json encode(const KindArray<T, N>& values) {
    Json array = Json::array();
    for (const T& value : values.known) array.push_back(encode(static_cast<T>(value)));
    for (const T& value : values.later) array.push_back(encode(static_cast<T>(value)));
    return array;
}

template <Record R>
Json encode(const R& record) {
    Json object = Json::object();
    Fields<R>::each(record, [&](const char* name, const auto& value, auto&&...) { object[name] = encode(value); });
    return object;
}

// --- reading: member by member. Each decode reads what fits into `out` and
// returns false when it had to change something to make it fit (a member of
// the wrong type takes its default, a value out of bounds is brought in, a
// short array is padded with the default entries); `out` holds the default on
// entry. A member the text lacks is no change: older records lack newer members.

bool decode(const Json& json, int& out, const Bound& bound = {INT_MIN, INT_MAX}) {
    long long value = 0;
    if (json.is_number_unsigned()) {
        const auto wide = json.get<std::uint64_t>();
        value = wide > static_cast<std::uint64_t>(INT_MAX) ? static_cast<long long>(INT_MAX) + 1
                                                          : static_cast<long long>(wide);
    } else if (json.is_number_integer()) {
        value = json.get<std::int64_t>();
    } else {
        return false;  // not a number, or a fraction or an exponent (floats)
    }
    if (value >= bound.min && value <= bound.max) {
        out = static_cast<int>(value);
        return true;
    }
    if (bound.outside == Bound::Outside::nearest) out = value < bound.min ? bound.min : bound.max;
    return false;
}

bool decode(const Json& json, bool& out, Unbounded = {}) {
    if (!json.is_boolean()) return false;
    out = json.get<bool>();
    return true;
}

bool decode(const Json& json, std::string& out, Unbounded = {}) {
    if (!json.is_string()) return false;
    out = json.get<std::string>();
    return true;
}

template <class T, std::size_t N, class B = Unbounded>
bool decode(const Json& json, KindArray<T, N>& out, const B& bound = {}) {
    if (!json.is_array()) return false;
    bool fits = json.size() >= N;
    for (std::size_t i = 0; i < json.size(); ++i) {
        T entry = i < N ? out.known[i] : T{};
        if (!decode(json[i], entry, bound)) fits = false;
        if (i < N) out.known[i] = entry;
        else out.later.push_back(entry);
    }
    return fits;
}

bool decode(const Json& json, std::vector<bool>& out, Unbounded = {}) {
    if (!json.is_array()) return false;
    bool fits = true;
    out.clear();
    for (const auto& element : json) {
        bool entry = false;
        if (!decode(element, entry)) fits = false;
        out.push_back(entry);
    }
    return fits;
}

template <Record R>
bool decode(const Json& json, R& out, Unbounded = {}) {
    if (!json.is_object()) return false;
    bool fits = true;
    Fields<R>::each(out, [&](const char* name, auto& value, auto&&... bound) {
        const auto member = json.find(name);
        if (member == json.end()) return;
        auto read = value;  // the default, so that a failed read leaves it
        if (!decode(*member, read, bound...)) fits = false;
        value = std::move(read);
    });
    return fits;
}

// Checks beyond the member types. The mission record's date must read back: its
// 24-hour reset is measured from it, and a date that never parses would hold the
// same missions for ever; such a date starts the period now.
template <class R>
bool plausible(R&) {
    return true;
}

template <>
bool plausible(MissionData& record) {
    if (eng::LocalClock::parse(record.DateTime)) return true;
    record.DateTime = MissionData{}.DateTime;
    return false;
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
std::optional<R> fromJson(std::string_view text, bool* repaired) {
    bool tooDeep = false;
    // `depth` is the number of containers around the one that starts.
    const auto refuseDeep = [&](int depth, Json::parse_event_t event, Json&) {
        const bool opens = event == Json::parse_event_t::object_start || event == Json::parse_event_t::array_start;
        if (opens && depth >= maxNesting) tooDeep = true;
        return !tooDeep;
    };
    const Json json = Json::parse(text.begin(), text.end(), refuseDeep, /*allow_exceptions=*/false);
    if (tooDeep || json.is_discarded()) return std::nullopt;
    if (!json.is_object()) return std::nullopt;
    R record;
    bool fits = decode(json, record);
    fits = plausible(record) && fits;
    if (repaired) *repaired = !fits;
    return record;
}

template std::optional<PlayerData> fromJson<PlayerData>(std::string_view, bool*);
template std::optional<SettingData> fromJson<SettingData>(std::string_view, bool*);
template std::optional<ChallengesData> fromJson<ChallengesData>(std::string_view, bool*);
template std::optional<MissionData> fromJson<MissionData>(std::string_view, bool*);
template std::optional<AchiementPData> fromJson<AchiementPData>(std::string_view, bool*);

}  // namespace game
