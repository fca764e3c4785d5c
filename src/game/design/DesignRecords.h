#pragma once
// The authored design records: day levels, challenges, arrow kinds, bows, trap
// kinds, the experience table and the achievements. They are loaded once from
// assets/design (DesignLoader.h), checked, and then only read; no game code
// writes a field at run time. Field names are the authored names and double as
// the JSON member names of the design files.
//
// Every field defaults to zero, empty or null: a record built in code holds
// nothing until it is filled in.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec4.hpp>

namespace game {

// The kinds of object template the records name (eng::ObjectTemplate::kind):
// a level's or challenge's enemies, and a challenge's arrow.
inline constexpr const char* kEnemyTemplateKind = "enemy";
inline constexpr const char* kArrowTemplateKind = "arrow";

// The name of one of our SVG icons ("arrow_fire", "bow_2", "trap_1").
using SpriteName = std::string;
// The name of an eng::ObjectTemplate; the loader refuses a name the registry lacks.
using TemplateName = std::string;

// Arrow kinds in arrow-id order: value n is arrow id n.
enum class ArrowType : std::int32_t { Normal = 0, Explosion = 1, Frozen = 2, Three = 3, Fire = 4, Spark = 5 };
// The kind of hit a KillType achievement counts.
enum class KillType : std::int32_t { HeadShot = 0, ChestShot = 1, LegShot = 2 };
// Which progress counter measures an achievement (see achievementProgress).
enum class AchiementType : std::int32_t { arrow = 0, enemy = 1, characterArrow = 2, characterKill = 3, KillType = 4 };
// The body part a challenge's body-hit goal counts.
enum class HitType : std::int32_t { None = 0, Head = 1, Chest = 2, Leg = 3 };

// One enemy group of a level or a challenge (an embedded entry, not a record of its own).
struct EnemyType {
    TemplateName Prefab;          // a template carrying the enemy or the bomber behaviour
    std::int32_t EnemyCount = 0;  // how many of it are sent; 0 or more
};

// The groups' templates in list order, each as many times as its group sends it.
[[nodiscard]] std::vector<TemplateName> enemiesSent(const std::vector<EnemyType>& groups);

// One day level; GameManager's list is indexed by day level from 0.
struct LevelData {
    std::vector<EnemyType> LevelEnemies;  // groups in authored order

    // The sum of EnemyCount over LevelEnemies, in list order; 0 for an empty list.
    [[nodiscard]] std::int32_t TotalEnemy() const;
};

// One arrow kind; ArrowID is its index in the saved arrow counts and the arrow widgets.
struct ArrowData {
    std::int32_t ArrowID = 0;  // 0..5; 0 is the normal arrow (the bow's NormalArrowMax applies)
    std::string ArrowName;
    SpriteName ArrowSprite;
    std::int32_t MaxLevel = 0;  // available from this experience level on (>=)
    std::int32_t Coins = 0;     // price of one arrow
    glm::vec4 ArrowColor{0.0f};  // RGBA 0..1, the prediction line's colour while selected
};

// One bow; BowID is its index in the saved purchase flags.
struct BowData {
    std::int32_t BowID = 0;  // 0..5; bow 0 is owned from the start
    std::string Name;
    std::int32_t MaxLevel = 0;         // can be bought and selected from this experience level on
    std::int32_t Coins = 0;            // purchase price, paid once
    std::int32_t NormalArrowMax = 0;   // capacity for arrow id 0 while this bow is current
    std::int32_t SpecialArrowMax = 0;  // capacity for each of arrow ids 1..5, separately
    SpriteName BowSprite;
};

// One trap kind; TrapID is its index in the saved trap counts and the trap widgets.
struct TrapsData {
    std::int32_t TrapID = 0;  // 0..2; 1 (rolling rock) and 2 (bomb) can be laid before a battle
    std::string TrapName;
    SpriteName TrapImage;
    std::int32_t MaxLevel = 0;  // shown in battle and offered in the store from this level on
    std::int32_t Coins = 0;     // price of one trap
};

// An authored body-part goal of a challenge; carried for authoring, never evaluated.
struct BodyChallenge {
    HitType Hit = HitType::None;
    std::int32_t TotalHit = 0;
};

// One challenge; ChallengeID equals its position in the challenge array.
struct ChallengeData {
    std::int32_t ChallengeID = 0;
    std::string ChallengeText;  // the task as the player reads it in the challenge list
    std::int32_t WinCoin = 0;   // paid for a win
    std::int32_t TotalArrow = 0;  // arrows the player may shoot
    TemplateName ArrowPrefab;   // the arrow fired throughout the challenge
    std::vector<EnemyType> Enemies;  // expanded in order, released from the end toward the start
    std::vector<BodyChallenge> EnemyBodyhit;

    // The sum of EnemyCount over Enemies, in list order; 0 for an empty list.
    [[nodiscard]] std::int32_t TotalEnemy() const;
};

// The experience table: XpPoints[L] is the cumulative experience at which level L begins.
struct XpLevels {
    std::vector<std::int32_t> XpPoints;  // strictly increasing, XpPoints[0] == 0
};

// The highest experience level a player can hold: the index of the table's last
// entry. A player there keeps counting points without a level-up. -1 for an
// empty table.
[[nodiscard]] std::int32_t highestExperienceLevel(const XpLevels& xp);
// The cumulative points at which the level after `level` begins, XpPoints[level + 1];
// empty at the highest level (or past it, a profile from a longer table) and for
// a negative level. Every screen that shows the next threshold asks here.
[[nodiscard]] std::optional<std::int32_t> nextLevelPoints(const XpLevels& xp, std::int32_t level);

// One achievement; its position in the array is its index in AchiementPData.IsCompleted.
struct AchiementData {
    std::string Achiement;  // wording; every " x" shows the target (achievementText)
    AchiementType AchiType = AchiementType::arrow;
    ArrowType Arrow = ArrowType::Normal;     // read by arrow achievements only
    KillType killType = KillType::HeadShot;  // read by KillType achievements only
    std::int32_t TargetValue = 0;
    std::int32_t Coin = 0;  // paid when the reward is claimed
};

}  // namespace game
