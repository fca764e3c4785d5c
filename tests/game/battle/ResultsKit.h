#pragma once
// A day-level battle ended on purpose in the real "Game" scene, and the reads
// of its results.
#include <gtest/gtest.h>

#include "engine/platform/PreferenceStore.h"
#include "engine/ui/RectTransform.h"
#include "game/ads/AdsManager.h"
#include "game/battle/BattleFixture.h"
#include "game/battle/LevelResults.h"
#include "game/menu/MenuManager.h"
#include "game/ui/Widgets.h"

namespace resultstest {

using battletest::Battle;
using battletest::kFrame;

struct Purse {
    int coins = 0, xp = 0;
};

// Starts a battle on day `day` of three with the highest open day `open`,
// plays `seconds`, then ends it with `purse` and waits for the results' write.
inline void endBattle(Battle& b, bool won, Purse purse, int day = 0, int open = 0, float seconds = 0.1f) {
    b.gm().Levels.assign(3, game::LevelData{.LevelEnemies = {{.Prefab = "Enemy_Grunt", .EnemyCount = 3}}});
    game::MenuManager::SelectedLevel = day;
    b.gm().playerData.CurrentLevel = open;
    b.begin();
    b.run(seconds);
    b.ui().EarnCoins = purse.coins;
    b.ui().EarnedXPPoints = purse.xp;
    b.gm().GameComplete(won);
}
inline bool waitForResults(Battle& b) { return b.runUntil([&] { return b.ui().results.saved(); }, 60.0f); }

inline std::string label(const eng::Ref<eng::ui::Text>& t) { return t ? t->text() : "<none>"; }

inline void resetPacing() {
    game::MenuManager::AdCount = 0;
    game::MenuManager::RateCount = 0;
}

}  // namespace resultstest
