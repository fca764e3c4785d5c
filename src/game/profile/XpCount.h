#pragma once
// XpCount: the experience count of the results of a day level and of a
// challenge, point by point against the experience table.
#include "game/design/DesignRecords.h"

namespace game {

// The experience count of the results: the cumulative points shown, the
// level they lie in and the bar of that level. The table's last entry starts
// the highest level a player can hold (highestExperienceLevel): there the count
// adds points without a level-up and the bar stays full.
struct XpCount {
    XpCount(const XpLevels& table, int level, int points);

    // Counts one point; true when it completed a level (the level has risen).
    bool addPoint();
    // The player is at the table's last level.
    [[nodiscard]] bool atTop() const;
    // The bar's fill, 0..1.
    [[nodiscard]] float fill() const;

    int level = 0;            // ExperienceLevel
    int CurrentPoints = 0;    // cumulative points shown
    int NextlevelPoints = 0;  // cumulative points at which the next level begins
    int DividePoints = 1;     // points from the start of this level to the next
    int BarPoints = 0;        // points into this level

private:
    void enterLevel();
    const XpLevels* table_;
};

}  // namespace game
