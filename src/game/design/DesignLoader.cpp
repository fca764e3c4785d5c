#include "game/design/DesignLoader.h"

// Sections: value names of the enumerations; fault reporting; member readers;
// one reader per record kind; the files and their whole-file checks.

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <set>
#include <string_view>

#include "engine/core/ObjectTemplate.h"
#include "game/design/AchievementRules.h"
#include "game/design/JsonText.h"

namespace game {

namespace {

using Json = nlohmann::json;

// The design records nest four deep at most; anything far deeper is not ours.
constexpr int kMaxNesting = 16;
constexpr std::int32_t kNoMinimum = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kNoMaximum = std::numeric_limits<std::int32_t>::max();

// Bounds that no real game comes near, so that what the readers build from a
// record stays small and its sums fit 32 bits: the battle builds a list of every
// enemy of a level, a refill costs a price times a capacity (1,000,000 coins
// times 1,000 arrows is below 2^31).
constexpr std::int32_t kMaxEnemiesSent = 10'000;  // in one level or challenge
constexpr std::int32_t kMaxPrice = 1'000'000;     // coins: a price, a reward
constexpr std::int32_t kMaxCapacity = 1'000;      // arrows a bow holds, arrows a challenge gives
constexpr std::uintmax_t kMaxFileBytes = 4u << 20;  // a design file
constexpr std::size_t kMaxLevels = 10'000;         // day levels; as many as a saved profile can reach

// ---- Value names of the enumerations: names[v] is the name of value v.

template <class E>
struct EnumNames;
template <>
struct EnumNames<ArrowType> {
    static constexpr std::string_view type = "ArrowType";
    static constexpr std::array<std::string_view, 6> names{"Normal", "Explosion", "Frozen",
                                                           "Three",  "Fire",      "Spark"};
};
template <>
struct EnumNames<KillType> {
    static constexpr std::string_view type = "KillType";
    static constexpr std::array<std::string_view, 3> names{"HeadShot", "ChestShot", "LegShot"};
};
template <>
struct EnumNames<AchiementType> {
    static constexpr std::string_view type = "AchiementType";
    static constexpr std::array<std::string_view, 5> names{"arrow", "enemy", "characterArrow",
                                                           "characterKill", "KillType"};
};
template <>
struct EnumNames<HitType> {
    static constexpr std::string_view type = "HitType";
    static constexpr std::array<std::string_view, 4> names{"None", "Head", "Chest", "Leg"};
};

// ---- Fault reporting.

// A value as a message quotes it: numbers, booleans and null as written, text
// quoted (long text shortened), arrays and objects by kind.
std::string describe(const Json& j) {
    switch (j.type()) {
        case Json::value_t::string: {
            std::string s = j.get_ref<const std::string&>();
            constexpr std::size_t keep = 40;
            if (s.size() > keep) {
                std::size_t cut = keep;
                // Never cut inside a UTF-8 sequence.
                while (cut > 0 && (static_cast<unsigned char>(s[cut]) & 0xC0) == 0x80) --cut;
                s = s.substr(0, cut) + "...";
            }
            return "\"" + s + "\"";
        }
        case Json::value_t::array: return "an array";
        case Json::value_t::object: return "an object";
        default: return j.dump();
    }
}

std::string inQuotes(std::string_view s) { return "\"" + std::string(s) + "\""; }

// Keeps the first fault of one file as
//   file: record, field "path": problem
// leaving out the record and the field when the fault is the whole file's.
class Faults {
public:
    explicit Faults(std::string file) : file_(std::move(file)) {}

    // Records the fault unless one is already kept; always returns false so that
    // readers can `return fail(...)`.
    bool fail(std::string_view record, std::string_view field, std::string_view problem) {
        if (!first_.empty()) return false;
        first_ = file_ + ": ";
        if (!record.empty()) first_.append(record).append(field.empty() ? ": " : ", ");
        if (!field.empty()) first_.append("field ").append(inQuotes(field)).append(": ");
        first_.append(problem);
        return false;
    }
    [[nodiscard]] const std::string& first() const { return first_; }

private:
    std::string file_;
    std::string first_;
};

// ---- Member readers.

// Reads the members of one JSON object belonging to a record. Every fault names
// the record ("level 12") and the member's path ("LevelEnemies[1].Prefab").
class Fields {
public:
    Fields(Faults& faults, std::string record, const Json& object, std::string path = {})
        : faults_(faults), record_(std::move(record)), object_(object), path_(std::move(path)) {}

    // The path of a member of this object.
    [[nodiscard]] std::string field(std::string_view name) const {
        return path_.empty() ? std::string(name) : path_ + "." + std::string(name);
    }
    bool fail(std::string_view field, std::string_view problem) {
        return faults_.fail(record_, field, problem);
    }
    [[nodiscard]] bool has(std::string_view name) const { return object_.contains(name); }

    bool integer(std::string_view name, std::int32_t& out, std::int32_t min = kNoMinimum,
                 std::int32_t max = kNoMaximum) {
        const Json* v = member(name);
        return v && readInteger(*v, field(name), out, min, max);
    }

    // Non-empty text.
    bool text(std::string_view name, std::string& out) {
        const Json* v = member(name);
        if (!v) return false;
        if (!v->is_string()) return fail(field(name), "expected text, found " + describe(*v));
        out = v->get<std::string>();
        if (out.empty()) return fail(field(name), "must not be empty");
        return true;
    }

    // The name of one of our icons; it becomes part of a file name, so it is kept
    // to lower-case letters, digits and '_'.
    bool sprite(std::string_view name, SpriteName& out) {
        if (!text(name, out)) return false;
        for (char ch : out) {
            const bool allowed = (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9') || ch == '_';
            if (!allowed)
                return fail(field(name), inQuotes(out) +
                                             " is not a sprite name (lower-case letters, digits and _)");
        }
        return true;
    }

    // The name of a registered template of `kind` (kEnemyTemplateKind, ...).
    bool templateName(std::string_view name, TemplateName& out, std::string_view kind) {
        if (!text(name, out)) return false;
        const eng::ObjectTemplate* found = eng::TemplateRegistry::find(out);
        if (!found) return fail(field(name), "no object template named " + inQuotes(out));
        if (found->kind != kind)
            return fail(field(name), inQuotes(out) + " is " +
                                         (found->kind.empty() ? std::string("no") : "an " + found->kind) +
                                         " template; an " + std::string(kind) + " template is needed");
        return true;
    }

    // [red, green, blue, alpha], each 0..1.
    bool colour(std::string_view name, glm::vec4& out) {
        const Json* v = member(name);
        if (!v) return false;
        const std::string f = field(name);
        if (!v->is_array() || v->size() != 4)
            return fail(f, "expected [red, green, blue, alpha], found " + describe(*v));
        for (std::size_t k = 0; k < 4; ++k) {
            const Json& c = (*v)[k];
            const std::string fk = f + "[" + std::to_string(k) + "]";
            if (!c.is_number()) return fail(fk, "expected a number, found " + describe(c));
            const double x = c.get<double>();
            if (!(x >= 0.0 && x <= 1.0)) return fail(fk, "must be between 0 and 1, found " + describe(c));
            out[static_cast<glm::length_t>(k)] = static_cast<float>(x);
        }
        return true;
    }

    template <class E>
    bool enumeration(std::string_view name, E& out) {
        const Json* v = member(name);
        if (!v) return false;
        using Names = EnumNames<E>;
        std::string expected;
        for (std::string_view n : Names::names) expected += (expected.empty() ? "" : ", ") + std::string(n);
        if (!v->is_string())
            return fail(field(name), "expected a " + std::string(Names::type) + " name (one of " +
                                         expected + "), found " + describe(*v));
        const auto& s = v->get_ref<const std::string&>();
        for (std::size_t i = 0; i < Names::names.size(); ++i) {
            if (Names::names[i] == s) {
                out = static_cast<E>(i);
                return true;
            }
        }
        return fail(field(name), "unknown " + std::string(Names::type) + " " + inQuotes(s) +
                                     "; expected one of " + expected);
    }

    // A list of integers, each at least `min`.
    bool integers(std::string_view name, std::vector<std::int32_t>& out, std::int32_t min = kNoMinimum) {
        const Json* v = member(name);
        if (!v) return false;
        if (!v->is_array()) return fail(field(name), "expected an array, found " + describe(*v));
        out.assign(v->size(), 0);
        for (std::size_t k = 0; k < v->size(); ++k)
            if (!readInteger((*v)[k], field(name) + "[" + std::to_string(k) + "]", out[k], min, kNoMaximum))
                return false;
        return true;
    }

    // A list of embedded entries; each(Fields&, T&) reads one entry's members.
    template <class T, class Each>
    bool list(std::string_view name, std::vector<T>& out, Each each) {
        const Json* v = member(name);
        if (!v) return false;
        if (!v->is_array()) return fail(field(name), "expected an array, found " + describe(*v));
        out.assign(v->size(), T{});
        for (std::size_t k = 0; k < v->size(); ++k) {
            const std::string fk = field(name) + "[" + std::to_string(k) + "]";
            const Json& e = (*v)[k];
            if (!e.is_object()) return fail(fk, "expected an object, found " + describe(e));
            Fields entry(faults_, record_, e, fk);
            if (!each(entry, out[k]) || !entry.noOthers()) return false;
        }
        return true;
    }

    // A member that this record must not carry; `why` says when it belongs.
    bool absent(std::string_view name, std::string_view why) {
        if (!has(name)) return true;
        return fail(field(name), why);
    }

    // Refuses members that no reader asked for (a misspelt name, a leftover).
    bool noOthers() {
        for (const auto& [name, value] : object_.items()) {
            if (!read_.contains(name)) return fail(field(name), "unknown member");
        }
        return true;
    }

private:
    const Json* member(std::string_view name) {
        read_.insert(std::string(name));
        auto it = object_.find(name);
        if (it == object_.end()) {
            fail(field(name), "missing");
            return nullptr;
        }
        return &*it;
    }

    bool readInteger(const Json& v, const std::string& f, std::int32_t& out, std::int32_t min,
                     std::int32_t max) {
        if (!v.is_number_integer()) return fail(f, "expected an integer, found " + describe(v));
        const bool fits = v.is_number_unsigned()
                              ? v.get<std::uint64_t>() <= static_cast<std::uint64_t>(kNoMaximum)
                              : v.get<std::int64_t>() >= kNoMinimum && v.get<std::int64_t>() <= kNoMaximum;
        if (!fits) return fail(f, describe(v) + " does not fit a 32-bit integer");
        out = static_cast<std::int32_t>(v.get<std::int64_t>());
        if (out < min) {
            return fail(f, min == 0 ? "must be 0 or more, found " + describe(v)
                                    : "must be at least " + std::to_string(min) + ", found " + describe(v));
        }
        if (out > max) return fail(f, "must be at most " + std::to_string(max) + ", found " + describe(v));
        return true;
    }

    Faults& faults_;
    std::string record_;
    const Json& object_;
    std::string path_;
    std::set<std::string, std::less<>> read_;
};

// ---- One reader per record kind. `position` is the record's index in its file.

// An id that must equal the record's position in its file and, when the saved
// records give the family a fixed size, lie within 0..maxId.
bool idInPosition(Fields& f, std::string_view name, std::int32_t& id, std::size_t position,
                  std::int32_t maxId = kNoMaximum) {
    if (!f.integer(name, id)) return false;
    if (maxId != kNoMaximum && (id < 0 || id > maxId))
        return f.fail(name, std::to_string(id) + " is outside 0.." + std::to_string(maxId));
    if (static_cast<std::size_t>(id) != position)
        return f.fail(name, "must equal the record's position in the file, " + std::to_string(position) +
                                ", found " + std::to_string(id));
    return true;
}

bool readEnemyType(Fields& f, EnemyType& e) {
    return f.templateName("Prefab", e.Prefab, kEnemyTemplateKind) &&
           f.integer("EnemyCount", e.EnemyCount, 0, kMaxEnemiesSent);
}

// The battle and the challenge release enemies from the expanded list without
// checking for its end, so a level or challenge must send one enemy at least;
// the list holds every enemy, so the total is bounded.
bool enemiesSent(Fields& f, std::string_view name, const std::vector<EnemyType>& groups) {
    std::int64_t total = 0;
    for (const EnemyType& g : groups) total += g.EnemyCount;
    if (total == 0) return f.fail(f.field(name), "sends no enemy; one at least is needed");
    if (total > kMaxEnemiesSent)
        return f.fail(f.field(name), "sends " + std::to_string(total) + " enemies; at most " +
                                         std::to_string(kMaxEnemiesSent) + " in all");
    return true;
}

bool readLevel(Fields& f, LevelData& l, std::size_t) {
    return f.list("LevelEnemies", l.LevelEnemies, readEnemyType) &&
           enemiesSent(f, "LevelEnemies", l.LevelEnemies);
}

bool readArrow(Fields& f, ArrowData& a, std::size_t position) {
    return idInPosition(f, "ArrowID", a.ArrowID, position, 5) && f.text("ArrowName", a.ArrowName) &&
           f.sprite("ArrowSprite", a.ArrowSprite) && f.integer("MaxLevel", a.MaxLevel, 0) &&
           f.integer("Coins", a.Coins, 0, kMaxPrice) && f.colour("ArrowColor", a.ArrowColor);
}

bool readBow(Fields& f, BowData& b, std::size_t position) {
    return idInPosition(f, "BowID", b.BowID, position, 5) && f.text("Name", b.Name) &&
           f.integer("MaxLevel", b.MaxLevel, 0) && f.integer("Coins", b.Coins, 0, kMaxPrice) &&
           f.integer("NormalArrowMax", b.NormalArrowMax, 0, kMaxCapacity) &&
           f.integer("SpecialArrowMax", b.SpecialArrowMax, 0, kMaxCapacity) && f.sprite("BowSprite", b.BowSprite);
}

bool readTrap(Fields& f, TrapsData& t, std::size_t position) {
    return idInPosition(f, "TrapID", t.TrapID, position, 2) && f.text("TrapName", t.TrapName) &&
           f.sprite("TrapImage", t.TrapImage) && f.integer("MaxLevel", t.MaxLevel, 0) &&
           f.integer("Coins", t.Coins, 0, kMaxPrice);
}

bool readBodyChallenge(Fields& f, BodyChallenge& b) {
    return f.enumeration("Hit", b.Hit) && f.integer("TotalHit", b.TotalHit, 0);
}

bool readChallenge(Fields& f, ChallengeData& c, std::size_t position) {
    // With no arrow the arrows-out check never starts (it waits for the count to
    // reach exactly 0 after a shot), so a challenge gives one arrow at least.
    return idInPosition(f, "ChallengeID", c.ChallengeID, position) &&
           f.text("ChallengeText", c.ChallengeText) && f.integer("WinCoin", c.WinCoin, 0, kMaxPrice) &&
           f.integer("TotalArrow", c.TotalArrow, 1, kMaxCapacity) &&
           f.templateName("ArrowPrefab", c.ArrowPrefab, kArrowTemplateKind) &&
           f.list("Enemies", c.Enemies, readEnemyType) && enemiesSent(f, "Enemies", c.Enemies) &&
           f.list("EnemyBodyhit", c.EnemyBodyhit, readBodyChallenge);
}

bool readAchievement(Fields& f, AchiementData& a, std::size_t) {
    if (!f.text("Achiement", a.Achiement) || !f.enumeration("AchiType", a.AchiType)) return false;
    const bool arrowKind = a.AchiType == AchiementType::arrow
                               ? f.enumeration("Arrow", a.Arrow)
                               : f.absent("Arrow", "only an arrow achievement names an arrow kind");
    const bool hitKind = arrowKind && (a.AchiType == AchiementType::KillType
                                           ? f.enumeration("killType", a.killType)
                                           : f.absent("killType", "only a KillType achievement names a kill type"));
    if (!hitKind) return false;
    const bool heroKind =
        a.AchiType == AchiementType::characterArrow || a.AchiType == AchiementType::characterKill;
    if (heroKind && a.Achiement.find(kOskunName) == std::string::npos &&
        a.Achiement.find(kTarselName) == std::string::npos) {
        return f.fail("Achiement", "a hero achievement names its hero, " + std::string(kOskunName) + " or " +
                                       std::string(kTarselName));
    }
    return f.integer("TargetValue", a.TargetValue, 1) && f.integer("Coin", a.Coin, 0, kMaxPrice);
}

bool readXp(Fields& f, XpLevels& x) {
    if (!f.integers("XpPoints", x.XpPoints)) return false;
    const auto& p = x.XpPoints;
    // A new player holds level 0 with 0 points and needs the entry of level 1.
    if (p.size() < 2) return f.fail("XpPoints", "needs the entries of levels 0 and 1 at least");
    if (p[0] != 0) return f.fail("XpPoints[0]", "level 0 begins at 0 points, found " + std::to_string(p[0]));
    for (std::size_t k = 1; k < p.size(); ++k) {
        if (p[k] <= p[k - 1]) {
            return f.fail("XpPoints[" + std::to_string(k) + "]",
                          "must be greater than the entry before it (" + std::to_string(p[k - 1]) +
                              "), found " + std::to_string(p[k]));
        }
    }
    return true;
}

// ---- The files.

// The whole text of a file, or why it cannot be read. A file beyond
// kMaxFileBytes is refused, read only that far (its size on disk may lie: a pipe).
bool readFile(const std::filesystem::path& path, std::string& out, std::string& why) {
    errno = 0;
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!file) {
        why = std::strerror(errno);
        return false;
    }
    char buffer[1 << 14];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, file.get())) > 0) {
        out.append(buffer, n);
        if (out.size() > kMaxFileBytes) {
            why = "larger than " + std::to_string(kMaxFileBytes >> 20) + " MB; no design file comes near that";
            return false;
        }
    }
    if (std::ferror(file.get())) {
        why = std::strerror(errno);
        return false;
    }
    return true;
}

// Reads and parses one file; a fault goes to `faults` under `recordLabel` (followed
// by the element's index when the root is an array).
bool parseFile(const std::filesystem::path& path, std::string_view recordLabel, Faults& faults, Json& out) {
    std::string text;
    std::string why;
    if (!readFile(path, text, why)) return faults.fail("", "", "cannot be read (" + why + ")");
    JsonParse parsed = parseJsonText(text, kMaxNesting);
    if (!parsed.ok()) {
        std::string record;
        if (parsed.rootIndex) record = std::string(recordLabel) + " " + std::to_string(*parsed.rootIndex);
        else if (!parsed.path.empty()) record = std::string(recordLabel);
        return faults.fail(record, parsed.path, parsed.error);
    }
    out = std::move(parsed.value);
    return true;
}

// A file whose root is an array of records; read(Fields&, T&, position) reads one.
template <class T, class Read>
bool readArrayFile(const std::filesystem::path& path, std::string_view recordLabel, Faults& faults,
                   std::vector<T>& out, Read read) {
    Json root;
    if (!parseFile(path, recordLabel, faults, root)) return false;
    if (!root.is_array()) return faults.fail("", "", "expected an array of records, found " + describe(root));
    out.assign(root.size(), T{});
    for (std::size_t i = 0; i < root.size(); ++i) {
        const std::string record = std::string(recordLabel) + " " + std::to_string(i);
        if (!root[i].is_object()) return faults.fail(record, "", "expected an object, found " + describe(root[i]));
        Fields f(faults, record, root[i]);
        if (!read(f, out[i], i) || !f.noOthers()) return false;
    }
    return true;
}

// The end-of-battle unlock notice announces the last available entry of each
// family, so arrows, bows and traps must unlock in file order; and an unlock
// level above every level the experience table can hold would never come.
template <class T>
bool unlockLevels(Faults& faults, std::string_view recordLabel, const std::vector<T>& items,
                  std::int32_t highestLevel) {
    for (std::size_t i = 0; i < items.size(); ++i) {
        const std::string record = std::string(recordLabel) + " " + std::to_string(i);
        if (i > 0 && items[i].MaxLevel < items[i - 1].MaxLevel) {
            return faults.fail(record, "MaxLevel",
                               "must be at least " + std::to_string(items[i - 1].MaxLevel) + " (the MaxLevel of " +
                                   std::string(recordLabel) + " " + std::to_string(i - 1) +
                                   "): unlock levels rise in id order");
        }
        if (items[i].MaxLevel > highestLevel) {
            return faults.fail(record, "MaxLevel",
                               std::to_string(items[i].MaxLevel) + " is above the highest experience level, " +
                                   std::to_string(highestLevel) + ", that xp.json provides for");
        }
    }
    return true;
}

bool countIs(Faults& faults, std::size_t found, std::size_t least, std::size_t most, std::string_view what) {
    if (found >= least && found <= most) return true;
    const std::string wanted = least == most ? std::to_string(least)
                                             : std::to_string(least) + " to " + std::to_string(most);
    return faults.fail("", "", "expected " + wanted + " " + std::string(what) + ", found " + std::to_string(found));
}

// Reads the files in an order that lets later checks lean on earlier files
// (the unlock levels on the experience table); returns the first fault or "".
std::string readAll(const std::filesystem::path& dir, DesignData& d) {
    auto file = [&](const char* name) { return dir / name; };
    {
        Faults faults(file("xp.json").string());
        Json root;
        if (!parseFile(file("xp.json"), "XpLevels", faults, root)) return faults.first();
        if (!root.is_object()) {
            faults.fail("", "", "expected an XpLevels object, found " + describe(root));
            return faults.first();
        }
        Fields f(faults, "XpLevels", root);
        if (!readXp(f, d.xp) || !f.noOthers()) return faults.first();
    }
    const std::int32_t highestLevel = highestExperienceLevel(d.xp);
    {
        Faults faults(file("levels.json").string());
        if (!readArrayFile(file("levels.json"), "level", faults, d.levels, readLevel)) return faults.first();
        if (d.levels.empty()) {
            faults.fail("", "", "holds no level; the menu offers one day per record, so one at least is needed");
            return faults.first();
        }
        if (!countIs(faults, d.levels.size(), 1, kMaxLevels, "levels")) return faults.first();
    }
    {
        Faults faults(file("arrows.json").string());
        if (!readArrayFile(file("arrows.json"), "arrow", faults, d.arrows, readArrow) ||
            !countIs(faults, d.arrows.size(), 6, 6, "arrow kinds (ids 0 to 5)") ||
            !unlockLevels(faults, "arrow", d.arrows, highestLevel))
            return faults.first();
    }
    {
        Faults faults(file("bows.json").string());
        if (!readArrayFile(file("bows.json"), "bow", faults, d.bows, readBow) ||
            !countIs(faults, d.bows.size(), 1, 6, "bows (ids 0 to 5)") ||
            !unlockLevels(faults, "bow", d.bows, highestLevel))
            return faults.first();
    }
    {
        Faults faults(file("traps.json").string());
        if (!readArrayFile(file("traps.json"), "trap", faults, d.traps, readTrap) ||
            !countIs(faults, d.traps.size(), 3, 3, "trap kinds (ids 0 to 2)") ||
            !unlockLevels(faults, "trap", d.traps, highestLevel))
            return faults.first();
    }
    {
        Faults faults(file("challenges.json").string());
        if (!readArrayFile(file("challenges.json"), "challenge", faults, d.challenges, readChallenge))
            return faults.first();
    }
    {
        Faults faults(file("achievements.json").string());
        if (!readArrayFile(file("achievements.json"), "achievement", faults, d.achievements, readAchievement))
            return faults.first();
    }
    return {};
}

}  // namespace

DesignLoadResult loadDesign(const std::filesystem::path& dir) {
    DesignLoadResult out;
    // Nothing above throws on bad input; this keeps an allocation failure (or a
    // fault of ours) from crossing into the caller's frame loop.
    try {
        out.error = readAll(dir, out.data);
    } catch (const std::exception& e) {
        out.error = dir.string() + ": the design data could not be read (" + e.what() + ")";
    }
    if (!out.ok()) out.data = DesignData{};
    return out;
}

}  // namespace game
