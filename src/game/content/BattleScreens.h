#pragma once
// The battle's screens and head-up display, built in code on the 1920x1080
// reference canvas and handed to the screen director.
#include "engine/core/GameObject.h"

namespace game {
class GameManager;
class GameUI;
}  // namespace game

namespace game::content {

// Builds, under `canvas`, the parts of the battle's UI that the screens own:
// the pause button, coin counter, weapon button and arrow bar on the battle
// panel (ui.GamePlayScreen, built before), the trap bar, the refill dialog,
// the weapon screen, the trap shop, pause, the results, the rate prompt and
// the three unlock notices; and the ad bridge when the run has none yet.
void buildBattleScreens(eng::GameObject& canvas, GameUI& ui, GameManager& gm);

}  // namespace game::content
