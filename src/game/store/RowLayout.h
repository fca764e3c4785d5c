#pragma once
// Where the store rows go on a weapon screen: the screens' layout containers
// are made for one row, two rows, and so on, and the rows shown take the slots
// of the container for their count.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace game {

// Puts row j of `rows` (in order) into slot j of `layouts[rows.size() - 1]`, at
// the slot's origin, and shows it. Nothing when there are no rows or no
// container for that many.
void placeRows(const std::vector<eng::Component*>& rows, const std::vector<eng::Ref<eng::Transform>>& layouts);

}  // namespace game
