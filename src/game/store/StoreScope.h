#pragma once
// StoreScope: what the shared store rows work on in the scene that shows them.
//
// The arrow and trap rows are the same classes in the menu and in a battle;
// MenuManager::CurrentScene says which scene runs (1 the menu, 2 a battle) and
// with it whose player record, bow, coin charge and refill-all price they use.
#include <functional>

#include "engine/core/Ref.h"
#include "engine/ui/Graphic.h"
#include "game/design/DesignRecords.h"
#include "game/profile/SavedRecords.h"

namespace game {

struct StoreScope {
    PlayerData* player = nullptr;          // the scene's copy of the player record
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

// The scope of the running scene. Empty (not usable) when that scene's director
// is not there; in the menu until the menu director publishes one (setMenuScope).
[[nodiscard]] StoreScope currentStoreScope();

// The menu director hands its scope here when it wakes, and an empty function
// when it goes.
void setMenuScope(std::function<StoreScope()> scope);

}  // namespace game
