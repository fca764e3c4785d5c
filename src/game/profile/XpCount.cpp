#include "game/profile/XpCount.h"

#include <algorithm>

#include "game/profile/SavedRecords.h"

namespace game {

XpCount::XpCount(const XpLevels& table, int lvl, int points) : level(lvl), CurrentPoints(points), table_(&table) {
    enterLevel();
}

bool XpCount::atTop() const { return !nextLevelPoints(*table_, level).has_value(); }

void XpCount::enterLevel() {
    const auto& xp = table_->XpPoints;
    if (xp.size() < 2) {
        NextlevelPoints = CurrentPoints;
        DividePoints = 1;
        BarPoints = 1;
        return;
    }
    // At the top level (or past the table, a profile from a longer one) the
    // bar shows the last span, full.
    const int shown = std::clamp(level, 0, highestExperienceLevel(*table_) - 1);
    NextlevelPoints = xp[shown + 1];
    DividePoints = std::max(1, xp[shown + 1] - xp[shown]);
    BarPoints = CurrentPoints - xp[shown];
}

bool XpCount::addPoint() {
    addSaturating(CurrentPoints, 1);
    ++BarPoints;
    // At the top the points still count, but there is no level to rise to.
    if (atTop() || CurrentPoints < NextlevelPoints) return false;
    ++level;
    enterLevel();
    return true;
}

float XpCount::fill() const {
    if (atTop()) return 1.0f;
    return std::clamp(static_cast<float>(BarPoints) / static_cast<float>(DividePoints), 0.0f, 1.0f);
}

}  // namespace game
