/*
 * Moves the shown rows into the slots of the one container made for their number.
 */
#include "game/store/RowLayout.h"

#include "engine/core/GameObject.h"

namespace game {

void placeRows(const std::vector<eng::Component*>& rows, const std::vector<eng::Ref<eng::Transform>>& layouts) {
    const std::size_t n = rows.size();
    // Three rows need layouts[2]; an empty reference there leaves the rows as they were.
    if (n == 0 || n > layouts.size() || !layouts[n - 1]) return;
    const eng::Transform& layout = *layouts[n - 1];
    for (std::size_t j = 0; j < n && j < layout.childCount(); ++j) {
        eng::Transform& row = rows[j]->transform();
        row.setParent(&layout.child(j), false);
        row.setLocalPosition(glm::vec3(0.0f));
        rows[j]->gameObject().setActive(true);
    }
}

}  // namespace game
