/*
 * Collects the active children that have a RectTransform and writes anchors, pivot, position and
 * size to each in one pass, then optionally sets the group's own height from the row count.
 */
#include "engine/ui/LayoutGroup.h"

#include <algorithm>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace eng::ui {

int LayoutGroup::arrange() {
    std::vector<RectTransform*> cells;
    // The child's own flag is asked, so a group can be arranged while a parent is hidden.
    for (Transform* t : transform().children())
        if (t->gameObject().activeSelf())
            if (auto* r = t->gameObject().getComponent<RectTransform>()) cells.push_back(r);
    const int n = static_cast<int>(cells.size());
    const glm::vec2 step = cellSize + spacing;
    // Kept at 1 or more because the row and column sums divide by it.
    const int perRow = kind == LayoutKind::Row ? std::max(n, 1) : (kind == LayoutKind::Grid ? std::max(columns, 1) : 1);
    for (int i = 0; i < n; ++i) {
        RectTransform& r = *cells[static_cast<std::size_t>(i)];
        const int row = i / perRow;
        const int col = i % perRow;
        // The last row of a grid may be short; every row is centred on its own cells.
        const int inRow = std::min(perRow, n - row * perRow);
        // Five cells in three columns with a step of 110 leave two in the last row, at -55 and 55.
        const float x = (static_cast<float>(col) - static_cast<float>(inRow - 1) * 0.5f) * step.x;
        glm::vec2 size = r.sizeDelta();
        if (cellSize.x > 0.0f) size.x = cellSize.x;
        if (cellSize.y > 0.0f) size.y = cellSize.y;
        if (kind == LayoutKind::Row) {
            r.setAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
            r.setPivot({0.5f, 0.5f});
            r.setAnchoredPosition({x, 0.0f});
        } else {
            r.setAnchors({0.5f, 1.0f}, {0.5f, 1.0f});
            r.setPivot({0.5f, 1.0f});
            r.setAnchoredPosition({x, -padding - static_cast<float>(row) * step.y});
        }
        r.setSizeDelta(size);
    }
    if (fitHeight && kind != LayoutKind::Row)
        if (auto* self = gameObject().getComponent<RectTransform>()) {
            // Rounds up: five cells at three a row make two rows. With cells 100 high, spacing 10
            // and padding 20 the height is 40 + 200 + 10 = 250.
            const int rows = (n + perRow - 1) / perRow;
            const float height = rows > 0 ? padding * 2.0f + static_cast<float>(rows) * cellSize.y +
                                                static_cast<float>(rows - 1) * spacing.y
                                          : padding * 2.0f;
            // sizeDelta is added to the anchor span, so it equals the height only while the
            // group's anchors do not stretch vertically.
            self->setSizeDelta({self->sizeDelta().x, height});
        }
    return n;
}

}  // namespace eng::ui
