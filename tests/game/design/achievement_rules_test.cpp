// How an achievement is shown: its wording with the target, and the counter
// that measures its progress.
#include <gtest/gtest.h>

#include "game/design/AchievementRules.h"

namespace {

using game::AchiementData;
using game::AchiementType;
using game::ArrowType;
using game::KillType;

// Runs table-driven checks of two functions: achievementText, which puts the target number into a
// wording, and achievementProgress, which picks the counter an achievement is measured by. A table
// row holds an input and its expected result, so a new rule is covered by adding a row. The text
// test calls both overloads on the same row, and the progress test passes a local Counters object
// whose values tell its fields apart.
TEST(AchievementText, EveryBlankXShowsTheTarget) {
    struct Case {
        const char* wording;
        int target;
        const char* shown;
    };
    // A blank followed by a lower-case x becomes the blank and the number. In " xx" with target 4
    // only the first x has a blank before it, which leaves " 4x".
    const Case cases[] = {
        {"Defeat x enemies", 50, "Defeat 50 enemies"},
        {"Shoot x", 7, "Shoot 7"},                            // at the end
        {"Fire x arrows and x more", 3, "Fire 3 arrows and 3 more"},  // every occurrence
        {"Land  x head shots", 10, "Land  10 head shots"},    // only the blank next to the x goes
        {" x", 1, " 1"},
        {" x x", 2, " 2 2"},                                  // the blank between belongs to the second
        {" xx", 4, " 4x"},                                    // the rule is literal
        {"x marks the spot", 9, "x marks the spot"},          // no blank before it
        {"Defeat X enemies", 5, "Defeat X enemies"},          // upper case is not the marker
        {"Defeat all enemies", 5, "Defeat all enemies"},      // no marker at all
        {"", 5, ""},
        {"Reach x coins", 1234567, "Reach 1234567 coins"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(game::achievementText(c.wording, c.target), c.shown) << '"' << c.wording << '"';
        // The record overload must give the same text from Achiement and TargetValue as the
        // two-argument call; the record's other fields keep their defaults.
        AchiementData record;
        record.Achiement = c.wording;
        record.TargetValue = c.target;
        EXPECT_EQ(game::achievementText(record), c.shown) << '"' << c.wording << '"';
    }
}

// A record with every counter set to a value no other counter has.
struct Counters {
    // The hundreds mark the group and the last digit the field, so getting 103 where 101 is
    // expected shows that FrozenArrowFire was read in place of NormalArrowFire. The field names
    // matter, since achievementProgress takes this struct directly.
    int NormalArrowFire = 101, ExplosionArrowFire = 102, FrozenArrowFire = 103, ThreeArrowFire = 104,
        FireArrowFire = 105, SparkArrowFire = 106;
    int KillEnemy = 201;
    int OskunArrowFire = 301, TarselArrowFire = 302, OskunKillEnemy = 303, TarselKillEnemy = 304;
    int HeadShot = 401, ChestShot = 402, LegShot = 403;
};

// AchiType decides first, then the one detail that belongs to it: Arrow for arrow, killType for
// KillType, and for the two character kinds a hero name in the wording, Oskun before Tarsel. The
// enemy kind needs no further detail.
TEST(AchievementProgress, TheKindSelectsItsCounter) {
    struct Case {
        const char* what;
        AchiementType type;
        ArrowType arrow;
        KillType kill;
        const char* wording;
        int Counters::*counter;  // null: progress 0
    };
    constexpr auto arrow = AchiementType::arrow;
    constexpr auto enemy = AchiementType::enemy;
    constexpr auto heroArrow = AchiementType::characterArrow;
    constexpr auto heroKill = AchiementType::characterKill;
    constexpr auto hits = AchiementType::KillType;
    constexpr auto normal = ArrowType::Normal;
    constexpr auto head = KillType::HeadShot;
    // Some rows fill the fields that must not count with misleading values. The kills row carries
    // Spark, LegShot and a wording with Tarsel, yet expects KillEnemy, 201. Values outside an
    // enumeration, made by casts, expect 0.
    const Case cases[] = {
        {"normal arrows", arrow, ArrowType::Normal, head, "Shoot x", &Counters::NormalArrowFire},
        {"explosion arrows", arrow, ArrowType::Explosion, head, "Shoot x", &Counters::ExplosionArrowFire},
        {"frozen arrows", arrow, ArrowType::Frozen, head, "Shoot x", &Counters::FrozenArrowFire},
        {"three arrows", arrow, ArrowType::Three, head, "Shoot x", &Counters::ThreeArrowFire},
        {"fire arrows", arrow, ArrowType::Fire, head, "Shoot x", &Counters::FireArrowFire},
        {"spark arrows", arrow, ArrowType::Spark, head, "Shoot x", &Counters::SparkArrowFire},
        {"arrow kind beyond 5", arrow, static_cast<ArrowType>(6), head, "Shoot x", nullptr},
        {"negative arrow kind", arrow, static_cast<ArrowType>(-1), head, "Shoot x", nullptr},
        {"arrow achievement naming a hero", arrow, ArrowType::Fire, head, "Shoot x as Oskun",
         &Counters::FireArrowFire},
        {"kills", enemy, ArrowType::Spark, KillType::LegShot, "Defeat x as Tarsel", &Counters::KillEnemy},
        {"Oskun's arrows", heroArrow, normal, head, "Shoot x arrows as Oskun", &Counters::OskunArrowFire},
        {"Tarsel's arrows", heroArrow, normal, head, "Shoot x arrows as Tarsel", &Counters::TarselArrowFire},
        {"both heroes: Oskun is tested first", heroArrow, normal, head, "Tarsel or Oskun",
         &Counters::OskunArrowFire},
        {"hero arrows naming no hero", heroArrow, normal, head, "Shoot x arrows as Mirova", nullptr},
        {"hero names are matched by case", heroArrow, normal, head, "Shoot x arrows as oskun", nullptr},
        {"Oskun's kills", heroKill, normal, head, "Defeat x as Oskun", &Counters::OskunKillEnemy},
        {"Tarsel's kills", heroKill, normal, head, "Defeat x as Tarsel", &Counters::TarselKillEnemy},
        {"both heroes' kills", heroKill, normal, head, "OskunTarsel", &Counters::OskunKillEnemy},
        {"hero kills naming no hero", heroKill, normal, head, "Defeat x enemies", nullptr},
        {"head shots", hits, ArrowType::Spark, KillType::HeadShot, "x", &Counters::HeadShot},
        {"chest shots", hits, normal, KillType::ChestShot, "x", &Counters::ChestShot},
        {"leg shots", hits, normal, KillType::LegShot, "x", &Counters::LegShot},
        {"kill type beyond 2", hits, normal, static_cast<KillType>(3), "x", nullptr},
        {"achievement kind beyond 4", static_cast<AchiementType>(5), normal, head, "Oskun", nullptr},
    };
    const Counters counters;
    for (const Case& c : cases) {
        AchiementData a;
        a.AchiType = c.type;
        a.Arrow = c.arrow;
        a.killType = c.kill;
        a.Achiement = c.wording;
        // A null member pointer cannot be applied to counters, so it is tested first and stands
        // for 0. No counter holds 0, so the two outcomes cannot be confused.
        const int expected = c.counter ? counters.*c.counter : 0;
        EXPECT_EQ(game::achievementProgress(a, counters), expected) << c.what;
    }
}

}  // namespace
