#pragma once
// The daily missions' content on the menu's mission screen: the countdown line
// under the title and one row per mission (what to do, a progress bar with its
// count, and the locked, claim and claimed looks at its right).
#include "engine/core/GameObject.h"

namespace game {
class MissionUI;
}

namespace game::content {

// Adds MissionUI to `screen` and its content to `box`, the screen's card.
MissionUI& buildMissionScreen(eng::GameObject& screen, eng::GameObject& box);

}  // namespace game::content
