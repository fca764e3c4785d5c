#include "game/menu/ScrollCue.h"

#include "game/ui/Widgets.h"

namespace game {

namespace {
// How near an end, in reference pixels, counts as at it.
constexpr float kAtEnd = 1.0f;
}  // namespace

ScrollCueSides scrollCueSides(glm::vec2 offset, glm::vec2 maxOffset, bool sideways) {
    const float at = sideways ? offset.x : offset.y;
    const float most = sideways ? maxOffset.x : maxOffset.y;
    return {at > kAtEnd, at < most - kAtEnd};
}

void ScrollCue::refresh() {
    const eng::ui::ScrollView* view = scroll.get();
    if (!view) return;
    // A view that scrolls both ways is cued along its sideways axis.
    const ScrollCueSides sides = scrollCueSides(view->scrollOffset(), view->maxScroll(), view->horizontal);
    setShown(before, sides.before);
    setShown(after, sides.after);
}

}  // namespace game
