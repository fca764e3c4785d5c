#pragma once
// How an achievement is shown: its wording with the target filled in, and which
// progress counter of the saved achievement record measures it.
//
// The progress function is a template over the counter record so that this
// folder does not depend on the profile's record type: any type with the
// counters named below (as the profile's AchiementPData has) will do.
#include <concepts>
#include <string>
#include <string_view>

#include "game/design/DesignRecords.h"

namespace game {

// The wording as shown: every " x" (a blank and the letter x) becomes a blank and
// the decimal TargetValue, scanning left to right over the authored text; a text
// without " x" comes back unchanged. The rule is literal, so " xp" would become
// " 50p": authored wordings keep words that start with x out of their texts.
[[nodiscard]] std::string achievementText(std::string_view wording, std::int32_t targetValue);
[[nodiscard]] inline std::string achievementText(const AchiementData& a) {
    return achievementText(a.Achiement, a.TargetValue);
}

// The hero names that select the hero counters of characterArrow and characterKill.
inline constexpr std::string_view kOskunName = "Oskun";
inline constexpr std::string_view kTarselName = "Tarsel";

// The counters an achievement can be measured by, under their saved field names.
template <class C>
concept AchievementCounters = requires(const C& c) {
    { c.NormalArrowFire } -> std::convertible_to<int>;
    { c.ExplosionArrowFire } -> std::convertible_to<int>;
    { c.FrozenArrowFire } -> std::convertible_to<int>;
    { c.ThreeArrowFire } -> std::convertible_to<int>;
    { c.FireArrowFire } -> std::convertible_to<int>;
    { c.SparkArrowFire } -> std::convertible_to<int>;
    { c.KillEnemy } -> std::convertible_to<int>;
    { c.OskunArrowFire } -> std::convertible_to<int>;
    { c.TarselArrowFire } -> std::convertible_to<int>;
    { c.OskunKillEnemy } -> std::convertible_to<int>;
    { c.TarselKillEnemy } -> std::convertible_to<int>;
    { c.HeadShot } -> std::convertible_to<int>;
    { c.ChestShot } -> std::convertible_to<int>;
    { c.LegShot } -> std::convertible_to<int>;
};

// The progress of `a`: the counter its AchiType (and Arrow, hero name in the
// wording, or killType) selects. Any other combination, such as an arrow kind
// outside 0..5 or a hero achievement naming neither hero, has progress 0.
template <AchievementCounters C>
[[nodiscard]] int achievementProgress(const AchiementData& a, const C& c) {
    const std::string_view text = a.Achiement;
    // Oskun is tested first: a wording naming both heroes counts for Oskun.
    const bool oskun = text.find(kOskunName) != std::string_view::npos;
    const bool tarsel = !oskun && text.find(kTarselName) != std::string_view::npos;
    switch (a.AchiType) {
        case AchiementType::arrow:
            switch (a.Arrow) {
                case ArrowType::Normal: return c.NormalArrowFire;
                case ArrowType::Explosion: return c.ExplosionArrowFire;
                case ArrowType::Frozen: return c.FrozenArrowFire;
                case ArrowType::Three: return c.ThreeArrowFire;
                case ArrowType::Fire: return c.FireArrowFire;
                case ArrowType::Spark: return c.SparkArrowFire;
            }
            return 0;
        case AchiementType::enemy: return c.KillEnemy;
        case AchiementType::characterArrow: return oskun ? c.OskunArrowFire : tarsel ? c.TarselArrowFire : 0;
        case AchiementType::characterKill: return oskun ? c.OskunKillEnemy : tarsel ? c.TarselKillEnemy : 0;
        case AchiementType::KillType:
            switch (a.killType) {
                case KillType::HeadShot: return c.HeadShot;
                case KillType::ChestShot: return c.ChestShot;
                case KillType::LegShot: return c.LegShot;
            }
            return 0;
    }
    return 0;
}

}  // namespace game
