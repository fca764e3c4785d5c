#pragma once
// Arrow capacities and refill prices, shared by the battle's widgets and the
// store rows of the battle and the menu.
#include <algorithm>

#include "game/design/DesignRecords.h"
#include "game/profile/SavedRecords.h"

namespace game {

// How many arrows of kind `arrowId` the bow holds: its NormalArrowMax for the
// normal arrow (id 0), its SpecialArrowMax for each other kind.
[[nodiscard]] inline int arrowCapacity(const BowData& bow, int arrowId) {
    return arrowId == 0 ? bow.NormalArrowMax : bow.SpecialArrowMax;
}

// The count after a refill to `capacity`. A refill never takes arrows away: a
// count above the capacity (kept from a bow with more room) stays as it is.
[[nodiscard]] inline int refilledCount(int held, int capacity) { return std::max(held, capacity); }

// The price of refilling `held` arrows up to `capacity` at `price` coins each;
// 0, never negative, when nothing is missing. Worked out wide: a price beyond
// what an integer holds reads as the largest, which no purse can pay.
[[nodiscard]] inline int refillPrice(int price, int held, int capacity) {
    const long long missing = std::max(0LL, static_cast<long long>(capacity) - held);
    return saturatingCount(static_cast<long long>(price) * missing);
}

}  // namespace game
