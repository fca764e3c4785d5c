#include "game/battle/PlayerManager.h"

#include <algorithm>

#include "engine/render/LineRenderer.h"
#include "game/battle/GameManager.h"

namespace game {

void PlayerManager::SetArrow(int ArrowNo, const glm::vec4& arrowColor) {
    if (ArrowNo < 0 || ArrowNo >= static_cast<int>(AllArrows.size())) return;
    arrow = AllArrows[ArrowNo];
    if (lineRenderer) lineRenderer->material().setColor(arrowColor);
}

void PlayerManager::SetPlayerAngle() {
    const int path = GameManager::Instance ? std::clamp(GameManager::Instance->CurrentSP, 0, 2) : 0;
    transform().setEulerAngles({0.0f, PYangle[path], 0.0f});
    CurrentAngle = path;
}

}  // namespace game
