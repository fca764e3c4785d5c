#pragma once
// ScrollCue: shows a cue at each end of a scroll view while more of its
// content lies beyond that end, and hides it once that end is in view.
//
// `before` is the cue at the start of the scrolling axis (the left edge of a
// sideways list, the top of a column), `after` the one at its end. Either may
// be left unset. The cues follow the view every frame, so a drag, a coast or
// a jump by setScrollOffset all keep them true.
#include <glm/vec2.hpp>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/ScrollView.h"

namespace game {

// Which ends have more beyond them, for a view's offset and the most it can
// reach (ScrollView::scrollOffset / maxScroll), along x when `sideways` and
// along y otherwise. Within a reference pixel of an end counts as at it, so a
// coast that settles a hair short does not leave a cue pointing at nothing.
struct ScrollCueSides {
    bool before = false;
    bool after = false;
};
[[nodiscard]] ScrollCueSides scrollCueSides(glm::vec2 offset, glm::vec2 maxOffset, bool sideways);

class ScrollCue final : public eng::Behaviour {
public:
    eng::Ref<eng::ui::ScrollView> scroll;
    eng::Ref<eng::GameObject> before;
    eng::Ref<eng::GameObject> after;

    // Sets the cues from the view now (the builder calls it once, so a list
    // opens with the right cues before its first frame).
    void refresh();
    void LateUpdate() override { refresh(); }
};

}  // namespace game
