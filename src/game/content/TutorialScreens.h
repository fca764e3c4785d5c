#pragma once
// The first battle's teaching on the battle panel: the hand that shows the
// draw and the hint after missed shots (AimTutorial), on the 1920x1080
// reference canvas.
#include "engine/core/GameObject.h"

namespace game {
class GameUI;
}

namespace game::content {

// Adds AimTutorial to the screens' object and builds its hand and hint on `play`.
void buildAimTutorial(eng::GameObject& play, GameUI& ui);

}  // namespace game::content
