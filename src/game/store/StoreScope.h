#pragma once
// StoreScope: what the shared store rows work on in the scene that shows them.
//
// The arrow and trap rows are the same classes in the menu and in a battle.
// The scene that shows them publishes its scope (bow, coin charge, refill-all
// price) when its director or screens wake and withdraws it when they go; the
// player record is always the live one (LivePlayer.h). The store knows neither
// the menu nor the battle.
#include <functional>

#include "engine/core/Ref.h"
#include "engine/ui/Graphic.h"
#include "game/design/DesignRecords.h"
#include "game/profile/SavedRecords.h"

namespace game {

struct StoreScope {
    PlayerData* player = nullptr;          // the live player record; currentStoreScope() sets it
    const BowData* bow = nullptr;          // the bow in use; capacities come from it
    int* refillCoins = nullptr;            // the refill-all price being summed
    eng::Ref<eng::ui::Text> refillLabel;   // shows that price; its parent is the refill-all panel
    std::function<bool(int)> charge;       // takes a price when the balance covers it
    bool inMenu = false;

    // A scope a row can work on: a player record and a bow.
    [[nodiscard]] bool usable() const { return player && bow; }
    // Adds `delta` to the refill-all price, shows it, and shows its panel while
    // something is missing.
    void addToRefill(int delta) const;
};

// The scope published last, asked anew, with the live player record. Empty
// (not usable) while no scene has published one or no record is live.
[[nodiscard]] StoreScope currentStoreScope();

// The menu director hands its scope here when it wakes, and an empty function
// when it goes; rows then work as the menu's (inMenu).
void setMenuScope(std::function<StoreScope()> scope);

// The battle's screens do the same with theirs.
void setBattleScope(std::function<StoreScope()> scope);

}  // namespace game
