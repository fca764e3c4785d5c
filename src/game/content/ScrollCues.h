#pragma once
// Edge cues for a sideways scroll view: at each end a soft fade into the card's
// colour with a chevron on it, shown only while more of the list lies that way.
#include "engine/core/GameObject.h"
#include "engine/ui/ScrollView.h"

namespace game::content {

// Adds the cues ("CueLeft", "CueRight") to `window`, the object of `scroll`,
// over its content; build them after the content so that they draw on top.
void addSideScrollCues(eng::GameObject& window, eng::ui::ScrollView& scroll);

}  // namespace game::content
