/*
 * Compares two snapshots of how many items the live player's level reaches, one taken by a delayed
 * sequence and one on request. Both go through the same counting template, so a rise can only come
 * from a higher level, and the second count also locates the item to show.
 */
#include "game/battle/UnlockEndLevel.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/ui/Graphic.h"
#include "game/profile/LivePlayer.h"
#include "game/ui/Widgets.h"

namespace game {

namespace {
template <class Record>
int available(const std::vector<Record>& family, int level) {
    // MaxLevel acts here as the lowest level that has the item: with values 1, 3 and 5, level 3
    // counts two.
    return static_cast<int>(std::ranges::count_if(family, [level](const Record& r) { return level >= r.MaxLevel; }));
}

int playerLevel() {
    const PlayerData* player = livePlayer();
    return player ? player->ExperienceLevel : 0;
}

void announce(const eng::Ref<eng::ui::Image>& picture, const std::string& sprite, const eng::Ref<eng::ui::Text>& name,
              const std::string& text, const eng::Ref<eng::GameObject>& screen) {
    if (picture) picture->setSprite(sprite);
    setLabel(name, text);
    setShown(screen, true);
}
}  // namespace

void UnlockEndLevel::Start() { StartSequence(IeCountStart()); }

eng::Sequence UnlockEndLevel::IeCountStart() {
    co_await eng::WaitSeconds{kStartCountDelay};
    const int level = playerLevel();
    StartArrow = available(arrows, level);
    StartBow = available(bows, level);
    StartTrap = available(traps, level);
    startCounted_ = true;
}

void UnlockEndLevel::CheckEndGameData() {
    // Without a start count (results reached within the first 2 s) there is
    // nothing to compare with, and announcing everything available would be wrong.
    if (!startCounted_) return;
    // Counted afresh, so a second call cannot double the counts.
    const int level = playerLevel();
    EndArrow = available(arrows, level);
    EndBow = available(bows, level);
    EndTrap = available(traps, level);
    if (StartArrow < EndArrow) {
        eng::log::info("new arrow unlock");
        // With the list ascending, the last item counted is the newest: a count of 2 picks index
        // 1. A rise from 1 to 3 announces index 2 alone. The index cannot be negative, as the end
        // count exceeds a start count of at least 0.
        const ArrowData& a = arrows[EndArrow - 1];
        announce(NewArrow, a.ArrowSprite, tNewArrow, a.ArrowName, ArrowUnlockScreen);
    }
    if (StartBow < EndBow) {
        eng::log::info("new bow unlock");
        const BowData& b = bows[EndBow - 1];
        announce(NewBow, b.BowSprite, tNewBow, b.Name, BowUnlockScreen);
    }
    if (StartTrap < EndTrap) {
        eng::log::info("new trap unlock");
        const TrapsData& t = traps[EndTrap - 1];
        announce(NewTrap, t.TrapImage, tNewTrap, t.TrapName, TrapUnlockScreen);
    }
}

}  // namespace game
