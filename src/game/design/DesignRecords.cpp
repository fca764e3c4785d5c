#include "game/design/DesignRecords.h"

#include <limits>

namespace game {

namespace {
// Counts are summed wide and clamped so that a record built in code with huge
// counts cannot overflow; loaded records are checked to fit before this runs.
std::int32_t sumEnemyCounts(const std::vector<EnemyType>& groups) {
    std::int64_t total = 0;
    for (const EnemyType& g : groups) total += g.EnemyCount;
    constexpr std::int64_t hi = std::numeric_limits<std::int32_t>::max();
    constexpr std::int64_t lo = std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(total > hi ? hi : (total < lo ? lo : total));
}
}  // namespace

std::vector<TemplateName> enemiesSent(const std::vector<EnemyType>& groups) {
    std::vector<TemplateName> out;
    for (const EnemyType& g : groups)
        for (std::int32_t i = 0; i < g.EnemyCount; ++i) out.push_back(g.Prefab);
    return out;
}

std::int32_t LevelData::TotalEnemy() const { return sumEnemyCounts(LevelEnemies); }

std::int32_t ChallengeData::TotalEnemy() const { return sumEnemyCounts(Enemies); }

std::int32_t highestExperienceLevel(const XpLevels& xp) {
    return static_cast<std::int32_t>(xp.XpPoints.size()) - 1;
}

std::optional<std::int32_t> nextLevelPoints(const XpLevels& xp, std::int32_t level) {
    if (level < 0 || level >= highestExperienceLevel(xp)) return std::nullopt;
    return xp.XpPoints[static_cast<std::size_t>(level) + 1];
}

}  // namespace game
