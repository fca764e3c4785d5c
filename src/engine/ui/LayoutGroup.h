#pragma once
// LayoutGroup: places the active children of its object in a row, a column or
// a grid of equal cells.
//
//   Row     the cells side by side, the row centred in the rect
//   Column  the cells one under the other, from the top edge down
//   Grid    `columns` cells a row, the rows from the top edge down, each row
//           centred in the rect
//
// Cells are `cellSize` reference pixels with `spacing` between them and
// `padding` above the first row (Column, Grid). Each child gets its anchors and
// pivot at the matching edge, its position and (unless cellSize is 0 on an axis)
// its size. With `fitHeight` a Column or Grid sets its own height to hold its
// rows, as the content of a scroll view needs.
//
// Arranging is asked for, not automatic: call arrange() after children are
// added, shown or hidden.
#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace eng::ui {

enum class LayoutKind { Row, Column, Grid };

class LayoutGroup final : public Component {
public:
    LayoutKind kind = LayoutKind::Row;
    glm::vec2 cellSize{100.0f, 100.0f};
    glm::vec2 spacing{0.0f};
    int columns = 1;  // Grid only; less than 1 counts as 1
    float padding = 0.0f;
    bool fitHeight = false;

    // Places the active children now; returns how many it placed.
    int arrange();
};

}  // namespace eng::ui
