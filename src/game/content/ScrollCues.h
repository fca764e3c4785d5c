#pragma once
// Edge cues for a scroll view: at each end of its scrolling axis a soft fade
// into the card's colour with a chevron on it, shown only while more of the
// list lies that way. The cues take no taps.
#include "engine/core/GameObject.h"
#include "engine/ui/ScrollView.h"

namespace game::content {

// Adds the cues ("CueLeft", "CueRight") to `window`, the object of `scroll`,
// over its content; build them after the content so that they draw on top.
void addSideScrollCues(eng::GameObject& window, eng::ui::ScrollView& scroll);

// The same for a view that scrolls up and down: "CueTop" and "CueBottom". The
// content may be filled later; the cues follow its height every frame.
void addColumnScrollCues(eng::GameObject& window, eng::ui::ScrollView& scroll);

}  // namespace game::content
