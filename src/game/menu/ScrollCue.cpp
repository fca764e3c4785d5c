#include "game/menu/ScrollCue.h"

namespace game {

namespace {
// How near an end, in reference pixels, counts as at it.
constexpr float kAtEnd = 1.0f;
}  // namespace

ScrollCueSides scrollCueSides(float offset, float maxOffset) {
    return {offset > kAtEnd, offset < maxOffset - kAtEnd};
}

void ScrollCue::refresh() {
    const eng::ui::ScrollView* view = scroll.get();
    if (!view) return;
    // A view that scrolls both ways is cued along its sideways axis.
    const bool sideways = view->horizontal;
    const float offset = sideways ? view->scrollOffset().x : view->scrollOffset().y;
    const float most = sideways ? view->maxScroll().x : view->maxScroll().y;
    const ScrollCueSides sides = scrollCueSides(offset, most);
    if (eng::GameObject* go = before.get(); go && go->activeSelf() != sides.before) go->setActive(sides.before);
    if (eng::GameObject* go = after.get(); go && go->activeSelf() != sides.after) go->setActive(sides.after);
}

}  // namespace game
